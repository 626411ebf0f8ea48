#pragma once
// A projectile: a clone of a template launched by an enemy's attack or by a
// player's projectile weapon. Every frame it moves along its own forward and
// up axes (gravity bends the upward speed) and then looks for its hit: one
// aimed at the player hits within hitArea of the player's body or head and
// hurts the player, or strikes the cover the player hides behind; any other
// sweeps the line from its last position to its new one and strikes the
// first collider there with the messages of an instant shot. It shows its
// hit effect and is destroyed in the frame it hits.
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

    void onStart() override;
    void onUpdate() override;

    static void describe(Engine::ClassBuilder<KLVProjectile>& c);

private:
    void refreshSharedReferences();
    void fly(float dt);
    bool aimedAtPlayer() const;
    // True when the projectile has hit.
    bool testPlayer();
    bool testLine();
    void hurtPlayer(KLVPlayer& player);
    float strikeDamage() const;
    void finish();

    // Shared by every projectile; looked up again when empty or destroyed.
    static inline Engine::Ref<KLVPlayer> targetPlayer;
    static inline Engine::Ref<KLVGameController> gameController;
};

}  // namespace Kelvane
