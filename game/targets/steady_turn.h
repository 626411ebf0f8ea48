#pragma once
// Turns a placement to a world rotation, leaving out a turn that would give
// it the local rotation it already has: the placement then keeps its change
// stamp, so what follows its placement (the colliders under an enemy's body)
// is not worked out again while the enemy and the player stand still.
//
// Exact: the local rotation Transform::setRotation gives is a function of
// the world rotation asked for and the parent's world rotation alone. A turn
// is left out only when both are bit for bit those of the last turn made
// here and the placement still has the local rotation that turn gave it.
#include "engine/core/transform.h"

namespace Kelvane {

class SteadyTurn {
public:
    void turn(Engine::Transform& t, Engine::Quat world);

private:
    Engine::Quat world_{1, 0, 0, 0};
    Engine::Quat parentWorld_{1, 0, 0, 0};
    Engine::Quat local_{1, 0, 0, 0};
    bool made_ = false;
    bool hadParent_ = false;
};

}  // namespace Kelvane
