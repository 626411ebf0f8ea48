/*
 * Turns one raycast hit into messages sent upwards from the struck object. The hittable and the
 * destroyable are looked up separately: an object with only a destroyable still takes damage,
 * while one with only a hittable is told of the hit and the result is false. The hit must carry a
 * collider, as it is dereferenced at once.
 */
#include "game/targets/strike.h"

#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "game/player/player.h"
#include "game/targets/destroyable.h"

namespace Kelvane {

using namespace Engine;

namespace {
const Name kHitObject("HitObject");
const Name kSetHitter("SetHitter");
const Name kSetBonusMultiplier("SetBonusMultiplier");
const Name kChangeHealth("ChangeHealth");
}  // namespace

bool strikeCollider(World& world, const RaycastHit& hit, KLVPlayer* hitter, float damage) {
    GameObject& struck = hit.collider->gameObject();
    if (struck.getComponentInParent<KLVHittable>()) {
        struck.sendMessageUpwards(kHitObject, MessageArg::record(hit));
        if (hitter) struck.sendMessageUpwards(kSetHitter, MessageArg::of(static_cast<Component*>(hitter)));
    }
    KLVDestroyable* target = struck.getComponentInParent<KLVDestroyable>();
    if (!target) return false;

    bool damaged = false;
    // By index, with a copy of each entry: the handlers may change the list.
    for (std::size_t i = 0; i < target->damageAreas.size(); ++i) {
        const Types::DamageArea area = target->damageAreas[i];
        // No stop after a match: two areas naming one collider both count, so damage 10 with
        // multipliers 1 and 2 sends −10, then −20.
        if (area.hitArea.get() != hit.collider.get()) continue;
        struck.sendMessageUpwards(kSetBonusMultiplier, MessageArg::of(static_cast<std::int32_t>(area.bonusMultiplier)));
        struck.sendMessageUpwards(kChangeHealth, MessageArg::of(-(damage * area.damageMultiplier)));
        if (area.damageEffect)
            world.instantiate(*area.damageEffect, hit.point, Math::lookRotation(hit.normal, Math::kUp));
        damaged = true;
    }
    return damaged;
}

}  // namespace Kelvane
