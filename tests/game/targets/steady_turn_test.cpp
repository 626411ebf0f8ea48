// An enemy's turn toward the player is left out only when it would leave
// the placement's local rotation as it is: after every kind of change the
// local rotation is bit for bit what Transform::setRotation gives, and a
// repeated turn keeps the change stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/core.h"
#include "engine/math/math.h"
#include "game/targets/steady_turn.h"

namespace Kelvane {
namespace {

using namespace Engine;

bool sameBits(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

TEST(SteadyTurn, LeavesOutOnlyTurnsThatWouldChangeNothing) {
    World world;
    GameObject& root = world.createObject("Root");
    GameObject& body = world.createObject("Body", &root.transform());
    GameObject& other = world.createObject("Other");
    root.transform().setRotation(Math::fromEuler({0, 30, 0}));
    other.transform().setRotation(Math::fromEuler({10, -50, 0}));
    Transform& t = body.transform();
    SteadyTurn steady;
    Quat goal = Math::fromEuler({0, 75, 0});
    const struct {
        const char* change;
        std::function<void()> make;
        bool leftOut;  // the turn keeps the change stamp
    } changes[] = {
        {"the first turn", [] {}, false},
        {"the same turn again", [] {}, true},
        {"the parent turned",
         [&] {
             root.transform().setRotation(Math::fromEuler({0, 31, 0}));
         },
         false},
        {"the same turn under the turned parent", [] {}, true},
        {"the local rotation set elsewhere",
         [&] {
             t.setLocalRotation(Math::fromEuler({5, 0, 0}));
         },
         false},
        {"another goal",
         [&] {
             goal = Math::fromEuler({0, 76, 0});
         },
         false},
        {"the goal with its zero signs flipped",
         [&] {
             goal = Quat{1, 0, 0, 0};
             steady.turn(t, goal);
             goal = Quat{1, -0.0f, -0.0f, -0.0f};
         },
         false},
        {"under another parent", [&] { t.setParent(&other.transform(), false); }, false},
        {"without a parent", [&] { t.setParent(nullptr, false); }, false},
        {"the same turn without a parent", [] {}, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        const std::uint64_t stamp = t.changeStamp();
        GameObject& twin = world.createObject("Twin", t.parent());
        twin.transform().setRotation(goal);
        steady.turn(t, goal);
        EXPECT_TRUE(sameBits(t.localRotation(), twin.transform().localRotation()));
        EXPECT_EQ(t.changeStamp() == stamp, c.leftOut);
        world.destroy(twin);
    }
}

}  // namespace
}  // namespace Kelvane
