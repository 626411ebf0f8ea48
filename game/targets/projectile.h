#pragma once
// A projectile: a clone of a template launched by an enemy's attack or by a
// player's projectile weapon. This holds its settings and the state its
// launcher sets (target placement, damage, hit radius, shooter); the flight
// and the hit tests are added with the projectile's own frame step.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Sprite;
}

namespace Kelvane {

class KLVPlayer;
class KLVGameController;

class KLVProjectile : public Engine::Component {
    KLV_COMPONENT(KLVProjectile, Engine::Component)
public:
    Engine::Ref<Engine::Transform> currentTarget;  // the player's, or the struck collider's object
    Engine::Ref<Engine::Transform> thisTransform;
    Engine::Vec3 previousPosition{0, 0, 0};
    Engine::Vec2 speedRange{100, 100};
    float throwUpwards = 0;
    float gravityModifier = 0;
    float hitArea = 0.5f;
    int damage = 1;
    Engine::AssetRef<Engine::Sprite> hurtEffect;
    Engine::Ref<Engine::GameObject> hitEffect;  // template
    float speed = 0;                            // drawn from speedRange before the first frame
    Engine::Ref<KLVPlayer> shotByPlayer;        // empty for an enemy's projectile

    static void describe(Engine::ClassBuilder<KLVProjectile>& c);

private:
    // Shared by every projectile; looked up again when empty or destroyed.
    static inline Engine::Ref<KLVPlayer> targetPlayer;
    static inline Engine::Ref<KLVGameController> gameController;
};

}  // namespace Kelvane
