#include "game/targets/move_to_target.h"

namespace Kelvane {

using namespace Engine;

namespace {
// A move ends once the object is this close to its target.
constexpr float kArrivalDistance = 0.5f;
}  // namespace

Routine moveToTarget(Component& mover, Vec3 target, const float& speed, bool& isMoving, MoveStep step) {
    isMoving = true;
    Transform& t = mover.transform();
    while (Math::distance(t.position(), target) > kArrivalDistance) {
        co_await WaitSeconds{mover.world().time().deltaTime()};
        t.setPosition(step(t.position(), target, speed * mover.world().time().deltaTime()));
    }
    isMoving = false;
}

}  // namespace Kelvane
