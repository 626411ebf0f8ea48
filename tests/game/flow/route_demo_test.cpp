// The small route level in content/ loads and plays headless to its end.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;

// Loads a complete level from its JSON file and steps it without input, following the controller
// from waypoint to waypoint until the victory screen is up. On the way it checks what each stage
// should have changed: the pickup, the message, the player's place and the final statistics. The
// log is joined into one text of "level: text" lines, so a failed load or a stalled route prints
// what the engine reported.
std::string logOf(const World& world) {
    std::string all;
    for (const LogEntry& e : world.log().entries()) all += std::string(toString(e.level)) + ": " + e.text + "\n";
    return all;
}

TEST(RouteDemoTest, RunsHeadlessToItsLastWaypointAndEndsInVictory) {
    Testing::GameWorld game;
    World& world = game.world();
    // The source directory is joined to the path at compile time, so the test does not depend on
    // the working directory.
    ASSERT_TRUE(game.runtime().loadSceneFile(KELVANE_SOURCE_DIR "/content/levels/route_demo.json")) << logOf(world);
    auto* controller = world.findObjectOfType<KLVGameController>();
    ASSERT_NE(controller, nullptr);
    GameObject* medkit = world.find("Route/Middle/Medkit");
    ASSERT_NE(medkit, nullptr);

    game.step();
    EXPECT_FALSE(medkit->activeSelf()) << "the pickup waits for its waypoint";
    // The null check comes first because the name is read through the current waypoint.
    auto at = [&](std::string_view name) {
        return controller->currentWaypoint && controller->currentWaypoint->gameObject().name() == name;
    };
    ASSERT_TRUE(game.stepUntil([&] { return at("Middle"); })) << logOf(world);
    EXPECT_TRUE(medkit->activeSelf());
    EXPECT_NE(world.find("RouteMessage(Clone)"), nullptr);

    ASSERT_TRUE(game.stepUntil([&] { return at("Finish"); })) << logOf(world);
    const Transform& player = controller->playerObject->transform();
    // Half a unit and one degree are the arrival limits of a movement that turns to its waypoint's
    // rotation.
    EXPECT_LE(Math::distance(player.position(), {6, 0, 20}), 0.5f);
    EXPECT_LE(Math::angle(player.rotation(), controller->currentWaypoint->transform().rotation()), 1.0f);
    EXPECT_TRUE(controller->isGameOver);

    game.stepSeconds(0.6);
    ASSERT_TRUE(controller->victoryCanvas);
    const Transform& victory = *controller->victoryCanvas;
    EXPECT_TRUE(victory.gameObject().activeSelf());
    EXPECT_EQ(world.find("GameCanvas"), nullptr) << "victory destroys the game canvas";
    EXPECT_EQ(world.find("RouteMessage(Clone)"), nullptr) << "the halfway message has cleared";
    auto text = [&](std::string_view path) { return victory.find(path)->gameObject().getComponent<Text>()->text(); };
    // The test fires no shot, and accuracy then reads 0%.
    EXPECT_EQ(text("Base/Stats/TextAccuracy"), "ACCURACY 0%");
    EXPECT_EQ(text("Base/Stats/TextHealth"), "HEALTH 100%");
    EXPECT_EQ(text("Base/Stats/TextCompletion"), "COMPLETION 100%");
    EXPECT_EQ(text("Base/Stats/TextScore"), "SCORE 1500");
    const auto* icon = victory.find("Base/RankIcon")->gameObject().getComponent<Image>();
    ASSERT_TRUE(icon->sprite());
    EXPECT_EQ(icon->sprite()->path, "pictures/rank_silver.png");
    // Checked last, so the counts cover loading, play and the victory screen.
    EXPECT_EQ(world.log().count(LogLevel::Error), 0u) << logOf(world);
    EXPECT_EQ(world.log().count(LogLevel::Warning), 0u) << logOf(world);
}

}  // namespace
}  // namespace Kelvane
