#pragma once
// Moves a placement to a world position, leaving out a move that would give
// it the local position it already has: the placement then keeps its change
// stamps, so what follows it (the interface layout under a crosshair that
// stays where it is) is not worked out again.
//
// Exact: the local position Transform::setPosition gives is a function of
// the world position asked for and the parent's world placement alone. A
// move is left out only when the position asked for is bit for bit that of
// the last move made here, the parent is the same and its world placement
// has not changed since (Transform::worldChangeStamp), and nothing in the
// placement's own tree changed since that move (Transform::treeChangeStamp:
// its local values, its parent, its components), so it still has the local
// position that move gave it.
#include <cstdint>

#include "engine/core/transform.h"

namespace Kelvane {

class SteadyMove {
public:
    void move(Engine::Transform& t, Engine::Vec3 world);

private:
    Engine::Vec3 world_{0, 0, 0};
    const Engine::Transform* parent_ = nullptr;
    std::uint64_t parentStamp_ = 0;
    std::uint64_t treeStamp_ = 0;
    bool made_ = false;
};

}  // namespace Kelvane
