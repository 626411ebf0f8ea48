#pragma once
// The body of the timed routine "MoveToTarget" that KLVEnemyPath (a walk) and
// KLVFlier (a flight) start for each move: `isMoving` holds while, once a
// frame, the object steps from where it is toward a fixed world position by
// `step(position, target, speed × frame time)`, until it is within half a
// unit. `speed` is read every frame. Both references are fields of the
// moving component, whose routines stop when it goes.
#include "engine/core/core.h"

namespace Kelvane {

using MoveStep = Engine::Vec3 (*)(Engine::Vec3 from, Engine::Vec3 to, float amount);

Engine::Routine moveToTarget(Engine::Component& mover, Engine::Vec3 target, const float& speed, bool& isMoving,
                             MoveStep step);

}  // namespace Kelvane
