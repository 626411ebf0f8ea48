#include "game/targets/projectile.h"

#include "engine/ui/sprite.h"
#include "game/player/player.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVProjectile)

void KLVProjectile::describe(ClassBuilder<KLVProjectile>& c) {
    c.field<&KLVProjectile::currentTarget>("currentTarget")
        .field<&KLVProjectile::thisTransform>("thisTransform")
        .field<&KLVProjectile::previousPosition>("previousPosition")
        .field<&KLVProjectile::speedRange>("speedRange")
        .field<&KLVProjectile::throwUpwards>("throwUpwards")
        .field<&KLVProjectile::gravityModifier>("gravityModifier")
        .field<&KLVProjectile::hitArea>("hitArea")
        .field<&KLVProjectile::damage>("damage")
        .field<&KLVProjectile::hurtEffect>("hurtEffect")
        .field<&KLVProjectile::hitEffect>("hitEffect")
        .field<&KLVProjectile::speed>("speed")
        .field<&KLVProjectile::shotByPlayer>("shotByPlayer");
}

}  // namespace Kelvane
