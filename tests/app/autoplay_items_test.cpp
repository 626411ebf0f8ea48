// The autoplay's use of stored items: a health pack once its health is down to
// half, a throwable when a group of targets stands at throwing distance,
// pressing the next-item button first when another item is selected.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.h"
#include "app/report.h"
#include "engine/runtime/runtime.h"
#include "game/flow/register_game_classes.h"
#include "game/player/player.h"
#include "game/targets/pickup.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

using namespace Engine;

int rootsNamed(World& world, std::string_view name) {
    int n = 0;
    for (GameObject* root : world.rootObjects()) n += root->name() == name;
    return n;
}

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
        Autoplay autoplay;
        RuntimeOptions options;
        options.contentRoot = Kelvane::Test::sourcePath("content");
        options.input = &autoplay;
        Runtime runtime(options);
        autoplay.attach(runtime.world());
        ASSERT_TRUE(runtime.loadSceneFile(Kelvane::Test::sourcePath("tests/app/data/autoplay_items.json")));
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

}  // namespace
}  // namespace Kelvane::App
