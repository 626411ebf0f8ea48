#pragma once
// Walks its object from point to point along a list of path points, one walk
// at a time (MoveToTarget), pausing a random while at each point reached.
// The walk goes on from the last point to the first; loopPath only closes
// the path in the editor's drawing.
#include <vector>

#include "engine/core/core.h"

namespace Kelvane {

class KLVEnemyPath : public Engine::Component {
    KLV_COMPONENT(KLVEnemyPath, Engine::Component)
public:
    Engine::Ref<Engine::Transform> thisTransform;
    std::vector<Engine::Ref<Engine::Transform>> pathPoints;  // read when each walk begins
    int currentPathPoint = 0;
    float moveSpeed = 10;
    bool loopPath = true;
    Engine::Vec2 moveDelayRange{2, 4};
    float moveDelayCount = 0;
    bool isMoving = false;
    int index = 0;

    void onStart() override;
    void onUpdate() override;
    void onDeactivated() override;
    void onDebugDraw(Engine::DebugDraw& draw) override;

    // Timed routine: one walk, straight toward a fixed world position.
    Engine::Routine MoveToTarget(Engine::Vec3 moveTarget);

    static void describe(Engine::ClassBuilder<KLVEnemyPath>& c);
};

}  // namespace Kelvane
