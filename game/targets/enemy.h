#pragma once
// An enemy: a destroyable with attacks, placed in the level and brought into
// play by the wave of its waypoint.
//
// Built so far: the data model that waves and the route read (the attack
// list joins with the attack types). Not yet: hiding at creation, turning
// toward the player, attacking and counting itself off the wave.
#include <vector>

#include "engine/core/core.h"
#include "game/targets/destroyable.h"

namespace Kelvane {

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
    int currentAttack = 0;
    bool isAttacking = false;
    bool randomAttackType = false;

    static void describe(Engine::ClassBuilder<KLVEnemy>& c);

private:
    // Shared by every enemy and kept across scenes.
    static Engine::Ref<KLVGameController> gameController;
    static Engine::Ref<KLVPlayer> playerObject;
    static Engine::Ref<Engine::Transform> playerTransform;
};

}  // namespace Kelvane
