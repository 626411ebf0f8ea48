#pragma once
// An enemy: a destroyable with a list of attacks. It turns its body and head
// toward the player, waits a random delay, then attacks with the current
// entry of its list: a projectile attack plays its animation and launches
// the projectile when the animation calls ExecuteAttack; a close-range
// attack first closes in on the player (CloseDistance), then plays its
// animation, and the blow lands when the animation calls ExecuteAttack.
// An enemy that belongs to a wave hides itself when created and is brought
// into play by its waypoint's wave; its death counts it off the wave.
#include <vector>

#include "engine/core/core.h"
#include "game/targets/destroyable.h"
#include "game/targets/steady_turn.h"

namespace Kelvane {

class KLVAttackType;
class KLVGameController;
class KLVPlayer;

class KLVEnemy : public KLVDestroyable {
    KLV_COMPONENT(KLVEnemy, KLVDestroyable)
public:
    Engine::Ref<Engine::Transform> thisTransform;
    Engine::Ref<Engine::Transform> enemyBody;
    Engine::Ref<Engine::Transform> enemyHead;
    std::vector<Engine::Ref<Engine::Transform>> muzzles;
    bool isSpawned = false;
    Engine::Ref<Engine::GameObject> spawnEffect;  // template
    Engine::Vec2 attackDelayRange{2, 4};
    float attackDelayCount = 0;
    std::vector<Engine::Ref<KLVAttackType>> attackTypes;
    int currentAttack = 0;
    bool isAttacking = false;
    bool randomAttackType = false;

    void onCreated() override;
    void onStart() override;
    void onUpdate() override;
    void onDeactivated() override;

    // Releases the current attack and chooses the next; called by an event
    // on the attack animation.
    void ExecuteAttack();
    // Timed routine: the approach of a close-range attack.
    Engine::Routine CloseDistance();
    // Counts this enemy off the controller's wave; once per life.
    void EnemyDead();

    // The player every enemy faces, approaches and strikes.
    static KLVPlayer* targetPlayer() { return playerObject.get(); }

    static void describe(Engine::ClassBuilder<KLVEnemy>& c);

private:
    void refreshSharedReferences();
    void turnTowardPlayer();
    void beginAttack();
    // The attack at currentAttack; null, with one warning for this enemy,
    // when the list has no usable entry there.
    KLVAttackType* currentAttackType();
    void playAttackAnimation(const KLVAttackType& attack);
    void drawAttackDelay();
    void launchProjectile(const KLVAttackType& attack);
    void strikePlayer(const KLVAttackType& attack);
    void chooseNextAttack();
    void warnOnce(const std::string& problem);
    Engine::Transform& aimOf(const KLVPlayer& player) const;

    // Shared by every enemy and kept across scenes.
    static Engine::Ref<KLVGameController> gameController;
    static Engine::Ref<KLVPlayer> playerObject;
    static Engine::Ref<Engine::Transform> playerTransform;

    bool approaching_ = false;  // CloseDistance is running
    bool warned_ = false;
    SteadyTurn bodyTurn_, headTurn_;
};

}  // namespace Kelvane
