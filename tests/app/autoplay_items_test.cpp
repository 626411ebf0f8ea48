// The autoplay's use of stored items: a health pack once its health is down to
// half, a throwable when a group of targets stands at throwing distance,
// pressing the next-item button first when another item is selected; and its
// aim at what lies under a target.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/report.h"
#include "app/view.h"
#include "engine/physics/box_collider.h"
#include "engine/runtime/runtime.h"
#include "game/flow/register_game_classes.h"
#include "game/player/player.h"
#include "game/targets/pickup.h"
#include "game/targets/throw.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

using namespace Engine;

int rootsNamed(World& world, std::string_view name) {
    int n = 0;
    for (GameObject* root : world.rootObjects()) n += root->name() == name;
    return n;
}

RuntimeOptions playedBy(Autoplay& autoplay) {
    RuntimeOptions options;
    options.contentRoot = Kelvane::Test::sourcePath("content");
    options.input = &autoplay;
    return options;
}

// The items level with two boards, played by the autoplay.
struct AutoplayedItemsLevel {
    Autoplay autoplay;
    Runtime runtime{playedBy(autoplay)};

    AutoplayedItemsLevel() { autoplay.attach(runtime.world()); }
    bool load() { return runtime.loadSceneFile(Kelvane::Test::sourcePath("tests/app/data/autoplay_items.json")); }
};

TEST(AutoplayItems, UsesAHealthPackWhenLowAndAGrenadeOnAGroup) {
    struct Case {
        const char* what;
        int health;       // of 6
        int boardsShown;  // 0, 1 or 2 boards in view at 12 units
        bool healed, thrown;
    };
    const Case cases[] = {
        {"full health, nobody in view", 6, 0, false, false},
        {"down to half", 3, 0, true, false},
        {"above half", 4, 0, false, false},
        {"a group of two", 6, 2, false, true},
        {"a single target", 6, 1, false, false},
    };
    registerGameClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AutoplayedItemsLevel level;
        ASSERT_TRUE(level.load());
        Runtime& runtime = level.runtime;
        World& world = runtime.world();
        for (int board = c.boardsShown + 1; board <= 2; ++board)
            world.find("Board" + std::to_string(board))->setActive(false);
        runtime.driver().run(1);  // the set-up selects the health pack
        KLVPlayer& player = *findPlayers(world).at(0);
        player.health = c.health;

        runtime.driver().run(60);
        EXPECT_EQ(player.health, c.healed ? c.health + 2 : c.health);
        EXPECT_EQ(player.items[0].get() == nullptr, c.healed);
        EXPECT_EQ(player.items[1].get() == nullptr, c.thrown);
        EXPECT_EQ(rootsNamed(world, "Grenade(Clone)"), c.thrown ? 1 : 0);
    }
}

// The autoplay aims at a target's first collider, on the target or under it:
// after every change to the colliders under a target it aims where a fresh
// look-up says, and at nothing when none is left.
TEST(AutoplayAim, FollowsEveryChangeToTheCollidersUnderATarget) {
    registerGameClasses();
    AutoplayedItemsLevel level;
    ASSERT_TRUE(level.load());
    Autoplay& autoplay = level.autoplay;
    Runtime& runtime = level.runtime;
    World& world = runtime.world();
    world.find("Board2")->setActive(false);
    GameObject& board = *world.find("Board1");
    GameObject& part = world.createObject("Part", &board.transform());
    part.transform().setLocalPosition({0, 1, 0});
    GameObject& low = world.createObject("Low", &board.transform());
    low.transform().setLocalPosition({0, -1, 0});
    low.addComponent<BoxCollider>();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool aimed;
    };
    const Case cases[] = {
        {"its own collider", [] {}, true},
        {"that collider removed", [&] { world.destroy(*board.getComponent<BoxCollider>()); }, true},
        {"the child with one turned off", [&] { low.setActive(false); }, false},
        {"a collider added to the other child", [&] { part.addComponent<BoxCollider>(); }, true},
        {"the first turned on again, after it", [&] { low.setActive(true); }, true},
        {"and moved before it", [&] { low.transform().setSiblingIndex(0); }, true},
        {"and moved away", [&] { low.transform().setParent(nullptr); }, true},
        {"the one left turned off", [&] { part.setActive(false); }, false},
        {"and on", [&] { part.setActive(true); }, true},
        {"the target turned off", [&] { board.setActive(false); }, false},
        {"and on", [&] { board.setActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        runtime.driver().run(2);  // a removed component goes at the end of the first
        const std::optional<Vec2> expected = board.activeInHierarchy() && board.getComponentInChildren<Collider>()
                                                 ? screenPointInView(world, aimPointOf(board))
                                                 : std::nullopt;
        ASSERT_EQ(autoplay.lastAim().has_value(), c.aimed);
        ASSERT_EQ(expected.has_value(), c.aimed);
        if (c.aimed) {
            EXPECT_NEAR(autoplay.lastAim()->x, expected->x, 1.0f);
            EXPECT_NEAR(autoplay.lastAim()->y, expected->y, 1.0f);
        }
    }
}

// While a thrown item is out the autoplay leaves the targets to it; it aims
// at them again from the frame after the item is turned off or destroyed.
TEST(AutoplayAim, LeavesTargetsAloneExactlyWhileAThrownItemIsOut) {
    registerGameClasses();
    AutoplayedItemsLevel level;
    ASSERT_TRUE(level.load());
    Runtime& runtime = level.runtime;
    World& world = runtime.world();
    world.find("Board2")->setActive(false);
    GameObject& thrown = world.createObject("Thrown");
    thrown.setActive(false);
    thrown.addComponent<KLVThrow>();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool aimed;
    };
    const Case cases[] = {
        {"no item out", [] {}, true},
        {"an item thrown", [&] { thrown.setActive(true); }, false},
        {"still out", [] {}, false},
        {"it turned off", [&] { thrown.setActive(false); }, true},
        {"out again", [&] { thrown.setActive(true); }, false},
        {"its component turned off", [&] { thrown.getComponent<KLVThrow>()->setEnabled(false); }, true},
        {"and on", [&] { thrown.getComponent<KLVThrow>()->setEnabled(true); }, false},
        {"it destroyed", [&] { world.destroy(thrown); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        runtime.driver().run(1);
        runtime.driver().run(1);  // the autoplay reads the level before the frame's updates
        EXPECT_EQ(level.autoplay.lastAim().has_value(), c.aimed);
    }
}

}  // namespace
}  // namespace Kelvane::App
