/*
 * Checks when the crosshair is shown by playing a real level headless for a moment and then asking
 * crosshairShown about its world while the game controller's flags are changed by hand.
 */
#include "app/level_state.h"

#include <gtest/gtest.h>

#include "app/headless_run.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "tests/app/program.h"

namespace Kelvane::App {
namespace {

// The pointer is hidden exactly while the crosshair is in play.
TEST(LevelState, CrosshairShowsInPlayButNotWhenPausedOrEnded) {
    registerGameClasses();
    Options options;
    options.contentRoot = Kelvane::Test::sourcePath("content");
    options.run.scene = "ShootingRange";
    // Short enough that the script has not finished the route, so the level is still in play
    // afterwards.
    options.run.seconds = 1;
    options.run.input = Kelvane::Test::sourcePath("tests/app/data/shooting_range_input.jsonl");
    HeadlessRun run(options, nullptr);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    run.run();
    EXPECT_TRUE(crosshairShown(run.world())) << "in play";

    auto* controller = run.world().findObjectOfType<KLVGameController>();
    ASSERT_TRUE(controller);
    controller->isPaused = true;
    EXPECT_FALSE(crosshairShown(run.world())) << "paused";
    // Cleared first, so that the end of the game alone must hide the crosshair.
    controller->isPaused = false;
    controller->isGameOver = true;
    EXPECT_FALSE(crosshairShown(run.world())) << "on the end screen";
}

}  // namespace
}  // namespace Kelvane::App
