#pragma once
// Flies its object to random points of a box around its starting position,
// one flight at a time (MoveToTarget), with a random pause between flights.
// A flight eases in: each step covers a share of the way, by spherical
// interpolation of the two positions as vectors from the world origin. A
// close-range attack of the enemy holds the flier through moveDelayCount.
#include "engine/core/core.h"

namespace Kelvane {

class KLVFlier : public Engine::Component {
    KLV_COMPONENT(KLVFlier, Engine::Component)
public:
    Engine::Ref<Engine::Transform> thisTransform;
    // Authored as the box centre's offset from the starting position; before
    // the first frame it becomes the centre in world coordinates.
    Engine::Vec3 flyingAreaCenter{0, 0, 0};
    Engine::Vec3 flyingAreaSize{2, 2, 2};
    bool isMoving = false;
    Engine::Vec2 moveDelayRange{2, 4};
    float moveDelayCount = 0;
    float moveSpeed = 10;

    void onStart() override;
    void onUpdate() override;
    void onDeactivated() override;
    void onDebugDraw(Engine::DebugDraw& draw) override;

    // Timed routine: one flight to a fixed world position.
    Engine::Routine MoveToTarget(Engine::Vec3 moveTarget);

    static void describe(Engine::ClassBuilder<KLVFlier>& c);

private:
    void beginFlight(Engine::Vec3 target);
    Engine::Vec3 boxCentre() const;

    bool centreInWorld_ = false;
};

}  // namespace Kelvane
