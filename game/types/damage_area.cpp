/*
 * Registers the fields of a damage area with the record builder, each under the name given beside
 * it, in one chain.
 */
#include "game/types/damage_area.h"

#include "engine/physics/collider.h"

namespace Kelvane::Types {

using namespace Engine;

void DamageArea::describe(RecordBuilder<DamageArea>& r) {
    r.field<&DamageArea::hitArea>("hitArea")
        .field<&DamageArea::damageMultiplier>("damageMultiplier")
        .field<&DamageArea::damageEffect>("damageEffect")
        .field<&DamageArea::bonusMultiplier>("bonusMultiplier");
}

}  // namespace Kelvane::Types
