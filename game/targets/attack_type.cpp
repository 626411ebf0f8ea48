/*
 * Holds data and no behaviour: it registers the attack's settings by name. KLVEnemy reads them
 * when it attacks, and copies damage, range and hurt picture onto each projectile it launches.
 */
#include "game/targets/attack_type.h"

#include "engine/ui/sprite.h"
#include "game/targets/projectile.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVAttackType)

void KLVAttackType::describe(ClassBuilder<KLVAttackType>& c) {
    c.field<&KLVAttackType::attackAnimation>("attackAnimation")
        .field<&KLVAttackType::projectile>("projectile")
        .field<&KLVAttackType::attackDamage>("attackDamage")
        .field<&KLVAttackType::attackRange>("attackRange")
        .field<&KLVAttackType::attackSpeed>("attackSpeed")
        .field<&KLVAttackType::hurtEffect>("hurtEffect");
}

}  // namespace Kelvane
