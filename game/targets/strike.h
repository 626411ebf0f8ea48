#pragma once
// The messages of a hit, to the struck collider's object and its ancestors,
// shared by instant shots and projectiles that strike what they fly into:
// "HitObject" and "SetHitter" when a hittable is there, then, for every
// damage area of the nearest destroyable that names the collider,
// "SetBonusMultiplier", "ChangeHealth" with −(damage × the area's damage
// multiplier) and the area's damage effect. The hitter is recorded before any
// damage, so a killing first hit pays its kill bonus.
#include "engine/core/core.h"

namespace Kelvane::Engine {
struct RaycastHit;
}

namespace Kelvane {

class KLVPlayer;

// True when a damage area was struck.
bool strikeCollider(Engine::World& world, const Engine::RaycastHit& hit, KLVPlayer* hitter, float damage);

}  // namespace Kelvane
