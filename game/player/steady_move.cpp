#include "game/player/steady_move.h"

#include <cstring>

namespace Kelvane {

using namespace Engine;

namespace {
// Bit for bit: 0 and -0 (or two NaNs) may turn out different positions.
bool same(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

std::uint64_t worldStampOf(const Transform* t) { return t ? t->worldChangeStamp() : 0; }
}  // namespace

// Another placement never has the kept tree stamp and the kept parent both:
// two placements share a tree stamp only along one line of ancestors.
void SteadyMove::move(Transform& t, Vec3 world) {
    const Transform* parent = t.parent();
    if (made_ && parent_ == parent && treeStamp_ == t.treeChangeStamp() && same(world_, world) &&
        parentStamp_ == worldStampOf(parent))
        return;
    t.setPosition(world);
    world_ = world;
    parent_ = parent;
    parentStamp_ = worldStampOf(parent);
    treeStamp_ = t.treeChangeStamp();
    made_ = true;
}

}  // namespace Kelvane
