// A waypoint's own hooks: its camera, the editor's setting change and drawing.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/targets/enemy.h"
#include "game/targets/pickup.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// Each test builds a small world, starts it and then reads what one hook of the waypoint left
// behind, in a component's state or in a collector of drawn lines and balls. Fields that make up
// the route or the waiting rule are set before start(). The clock of the drawn ball, gizmoTime, is
// set directly before the drawing call that reads it.
TEST(WaypointTest, ACameraOnAWaypointIsSwitchedOffWhenCreated) {
    GameWorld game;
    KLVWaypoint& waypoint = game.waypoint("Lookout", {0, 0, 0});
    auto& camera = waypoint.gameObject().addComponent<Camera>();
    game.start();
    EXPECT_FALSE(camera.enabled());
}

TEST(WaypointTest, EditingAWaypointThatWaitsForItsEnemiesClearsTheRemovalDelay) {
    GameWorld game;
    KLVWaypoint& waits = game.waypoint("Waits", {0, 0, 0});
    KLVWaypoint& goesOn = game.waypoint("GoesOn", {0, 0, 0});
    goesOn.waitForEnemies = false;
    game.start();
    game.world().notifySettingChanged();
    // waits keeps its default of waiting for enemies and drops to 0, while goesOn, whose flag was
    // cleared, must keep its 3.
    EXPECT_EQ(waits.removeEnemiesDelay, 0.0f);
    EXPECT_EQ(goesOn.removeEnemiesDelay, 3.0f);
}

TEST(WaypointTest, EditorDrawingLinksEverythingTheWaypointNamesAndRunsABallAlongTheRoute) {
    GameWorld game;
    KLVWaypoint& here = game.waypoint("Here", {0, 0, 0});
    KLVWaypoint& next = game.waypoint("Next", {0, 0, 10});
    KLVEnemy& enemy = game.object("Enemy").addComponent<KLVEnemy>();
    enemy.transform().setPosition({5, 0, 0});
    KLVPickup& pickup = game.object("Pickup").addComponent<KLVPickup>();
    pickup.isSpawned = true;
    pickup.transform().setPosition({0, 5, 0});
    here.nextWaypoint = {&next, Ref<KLVWaypoint>{}};
    // The second entry is an empty reference, as in nextWaypoint above. Drawing has to skip both,
    // which leaves one waypoint, one enemy and one pickup: the three lines expected below.
    here.enemies = {{&enemy, 0}, {Ref<KLVEnemy>{}, 1}};
    here.pickups = {&pickup};
    game.start();

    DebugDrawCollector draw;
    here.gizmoTime = 0.5f;
    here.onDebugDraw(draw);
    ASSERT_EQ(draw.lines.size(), 3u);
    EXPECT_EQ(draw.lines[0].to, (Vec3{0, 0, 10}));
    EXPECT_EQ(draw.lines[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(draw.lines[1].to, (Vec3{5, 0, 0}));
    EXPECT_EQ(draw.lines[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(draw.lines[2].to, (Vec3{0, 5, 0}));
    EXPECT_EQ(draw.lines[2].color, (Color{0, 0, 1, 1}));
    ASSERT_EQ(draw.balls.size(), 1u);
    // The clock moves on before the ball is placed: 0.5 becomes 0.51, and 0.51 of the 10 unit
    // route is 5.1.
    EXPECT_NEAR(draw.balls[0].centre.z, 5.1f, 1e-5f);
    EXPECT_EQ(draw.balls[0].radius, 0.3f);

    here.gizmoTime = 1.0f;  // passes 1 on this drawing and starts over
    draw.clear();
    here.onDebugDraw(draw);
    EXPECT_EQ(here.gizmoTime, 0.0f);
    EXPECT_EQ(draw.balls[0].centre, (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace Kelvane
