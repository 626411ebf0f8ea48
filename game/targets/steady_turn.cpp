/*
 * Sets a world rotation only when the request, the parent or the local rotation differs from the
 * last turn made.
 */
#include "game/targets/steady_turn.h"

#include <cstring>

namespace Kelvane {

using namespace Engine;

namespace {
// Bit for bit: 0 and -0 (or two NaNs) may turn out different rotations.
bool same(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
}  // namespace

void SteadyTurn::turn(Transform& t, Quat world) {
    const Transform* parent = t.parent();
    const Quat parentWorld = parent ? parent->rotation() : Quat{1, 0, 0, 0};
    const Quat local = t.localRotation();
    if (made_ && hadParent_ == (parent != nullptr) && same(world_, world) && same(parentWorld_, parentWorld) &&
        same(local_, local))
        return;
    t.setRotation(world);
    world_ = world;
    parentWorld_ = parentWorld;
    // Read back after the turn, so a local rotation changed elsewhere later no longer matches and
    // the next call turns again.
    local_ = t.localRotation();
    made_ = true;
    hadParent_ = parent != nullptr;
}

}  // namespace Kelvane
