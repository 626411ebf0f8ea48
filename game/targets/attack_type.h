#pragma once
// One attack of an enemy: the animator state it plays and what the release
// does. With a projectile template it is a ranged attack (the projectile
// carries the damage, the hit radius and the hurt picture); without one it is
// a close-range blow, struck once the enemy has come within range.
#include <string>

#include "engine/core/core.h"

namespace Kelvane::Engine {
class Sprite;
}

namespace Kelvane {

class KLVProjectile;

class KLVAttackType : public Engine::Component {
    KLV_COMPONENT(KLVAttackType, Engine::Component)
public:
    std::string attackAnimation = "Attack";
    Engine::Ref<KLVProjectile> projectile;  // template; empty: a close-range blow
    int attackDamage = 0;
    float attackRange = 0.5f;  // blow: where the approach stops; projectile: its hit radius
    float attackSpeed = 10;    // blow: rate of the approach
    Engine::AssetRef<Engine::Sprite> hurtEffect;

    static void describe(Engine::ClassBuilder<KLVAttackType>& c);
};

}  // namespace Kelvane
