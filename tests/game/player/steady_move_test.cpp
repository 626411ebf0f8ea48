// A crosshair's move to the aim is left out only when it would leave the
// placement's local position as it is: after every kind of change the local
// position is bit for bit what Transform::setPosition gives, and a repeated
// move keeps the change stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/core.h"
#include "engine/math/math.h"
#include "engine/ui/image.h"
#include "game/player/steady_move.h"

namespace Kelvane {
namespace {

using namespace Engine;

// Compares bytes because == treats 0.0 and -0.0 as equal, which would hide the very difference the
// last case looks for.
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// The cases run in order on shared objects and a single SteadyMove, each starting from what the
// one before left behind. Reordering them, or inserting one, can change which moves are left out.
TEST(SteadyMove, LeavesOutOnlyMovesThatWouldChangeNothing) {
    World world;
    GameObject& top = world.createObject("Top");
    GameObject& root = world.createObject("Root", &top.transform());
    GameObject& aim = world.createObject("Aim", &root.transform());
    GameObject& other = world.createObject("Other");
    GameObject& second = world.createObject("Second", &root.transform());
    top.transform().setLocalScale({0.5f, 0.5f, 1});
    root.transform().setPosition({3, 4, 0});
    // With a turned parent under a scaled one, the local position differs from the goal and
    // depends on both ancestors.
    root.transform().setRotation(Math::fromEuler({0, 0, 30}));
    other.transform().setPosition({-7, 1, 2});
    // A pointer, captured by reference like the goal, so that a case can switch to another
    // placement.
    Transform* t = &aim.transform();
    SteadyMove steady;
    Vec3 goal{401.25f, 199.5f, 0};
    const struct {
        const char* change;
        std::function<void()> make;
        bool leftOut;  // the move keeps the change stamp
    } changes[] = {
        {"the first move", [] {}, false},
        {"the same move again", [] {}, true},
        {"the parent moved",
         [&] {
             root.transform().setPosition({3, 5, 0});
         },
         false},
        {"the same move under the moved parent", [] {}, true},
        {"the parent's parent scaled",
         [&] {
             // The direct parent's own values stay as they are here, so watching only the parent
             // would miss the change.
             top.transform().setLocalScale({0.25f, 0.5f, 1});
         },
         false},
        {"the local position set elsewhere",
         [&] {
             t->setLocalPosition({1, 2, 3});
         },
         false},
        {"the local position set again to what the move gave",
         [&] {
             t->setLocalPosition({1, 2, 3});
             steady.move(*t, goal);
             // Writes back the value already there. Any write from elsewhere counts as a change,
             // so the next move is carried out although the position was right.
             t->setLocalPosition(t->localPosition());
         },
         false},
        {"a component joined below", [&] { world.createObject("Dot", t).addComponent<Image>(); }, false},
        {"another goal",
         [&] {
             goal = {402, 199.5f, 0};
         },
         false},
        {"another placement", [&] { t = &second.transform(); }, false},
        {"the same move of that placement", [] {}, true},
        {"under another parent, keeping its local values", [&] { t->setParent(&other.transform(), false); }, false},
        {"without a parent", [&] { t->setParent(nullptr, false); }, false},
        {"the same move without a parent", [] {}, true},
        {"the goal with its zero sign flipped",
         [&] {
             goal = {402, 199.5f, 0};
             // Moves with the positive zero first, so the sign is the only thing that differs from
             // the last goal.
             steady.move(*t, goal);
             goal = {402, 199.5f, -0.0f};
         },
         false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        // Read after the change has been made, so a different stamp later can come only from the
        // move.
        const std::uint64_t stamp = t->changeStamp();
        // The twin shares the parent and is placed by a plain setPosition, which gives the local
        // position the move must match, whether carried out or left out.
        GameObject& twin = world.createObject("Twin", t->parent());
        twin.transform().setPosition(goal);
        steady.move(*t, goal);
        EXPECT_TRUE(sameBits(t->localPosition(), twin.transform().localPosition()));
        EXPECT_EQ(t->changeStamp() == stamp, c.leftOut);
        world.destroy(twin);
    }
}

}  // namespace
}  // namespace Kelvane
