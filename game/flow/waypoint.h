#pragma once
// One node of the route: where the players stand, what happens when they
// arrive (message screen, scene calls, pickups, enemy wave, cover) and how
// they leave (delay, speed, acceleration, turning, clips, next waypoints).
// The movement away from a waypoint uses that waypoint's settings.
#include <vector>

#include "engine/core/core.h"
#include "game/types/enemy_spawn.h"

namespace Kelvane::Engine {
class AnimationClip;
}

namespace Kelvane {

class KLVHittable;
class KLVPickup;

class KLVWaypoint : public Engine::Component {
    KLV_COMPONENT(KLVWaypoint, Engine::Component)
public:
    static constexpr int kMaxNextWaypoints = 16;  // one branch arrow is made per next waypoint
    static constexpr int kMaxWaveEntries = 1000;  // one spawn routine (and effect) per entry

    // One empty entry by default: a route that nobody continued stops here
    // without a victory.
    std::vector<Engine::Ref<KLVWaypoint>> nextWaypoint{Engine::Ref<KLVWaypoint>{}};
    bool lookAtWaypoint = false;
    std::vector<Types::EnemySpawn> enemies;
    bool waitForEnemies = true;
    bool lookAtEnemies = true;
    float freeLook = 0;
    float removeEnemiesDelay = 3;
    Engine::Ref<KLVHittable> hidingObject;
    std::vector<Engine::Ref<KLVPickup>> pickups;
    float moveDelay = 0;
    float moveSpeed = 10;
    float moveAcceleration = 0;
    float turnSpeed = 100;
    Engine::AssetRef<Engine::AnimationClip> startAnimation;
    Engine::AssetRef<Engine::AnimationClip> endAnimation;
    Engine::Ref<Engine::GameObject> messageScreen;  // canvas template
    Engine::EventList specialFunctions;
    int index = 0;
    float gizmoTime = 0;

    void onCreated() override;
    void onSettingChanged() override;
    void onDebugDraw(Engine::DebugDraw& draw) override;

    static void describe(Engine::ClassBuilder<KLVWaypoint>& c);
};

}  // namespace Kelvane
