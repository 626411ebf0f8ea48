#pragma once
// How hits on one collider of a destroyable count: the damage multiplier, the
// effect shown at the hit and the multiplier of the kill bonus. Authored as
// elements of KLVDestroyable::damageAreas, or made by its rebuild.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Collider;
}

namespace Kelvane::Types {

struct DamageArea {
    Engine::Ref<Engine::Collider> hitArea;
    float damageMultiplier = 1;
    Engine::Ref<Engine::GameObject> damageEffect;  // template, cloned at the hit point
    int bonusMultiplier = 1;

    static void describe(Engine::RecordBuilder<DamageArea>& r);
};

}  // namespace Kelvane::Types
