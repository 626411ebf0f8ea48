// The route: reaching waypoints, the movement between them, branch arrows.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/flow/waypoint_arrow.h"
#include "game/targets/pickup.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// The tests lay out waypoints, set the speeds, delays and links on them, start the game and step
// it until the controller's current waypoint changes. A movement runs as a routine of the
// controller under the name held here, so counting those routines tells whether one is under way.
// It takes its settings from the waypoint being left, while the waypoint reached supplies
// messages, calls, pickups and waves. A second fixture adds a fork of three branches and the
// arrows that offer them.
const Name kMoveToWaypoint("MoveToWaypoint");

// Every test calls build first, then changes waypoints, then calls game.start(). The raw pointers
// refer to objects in the game's world.
class RouteTest : public ::testing::Test {
protected:
    // Needs at least one position, since the first waypoint becomes the current one. The delay of
    // 0 lets the route begin in the first frames.
    void build(const std::vector<Vec3>& positions) {
        controller = &game.controller();
        player = &game.player();
        waypoints = game.route(positions);
        controller->playerObject = player;
        controller->currentWaypoint = waypoints.front();
        controller->startDelay = 0;
    }
    Vec3 playerAt() const { return player->transform().position(); }
    // True for as long as the routine exists, even while a pause holds it still, so it can differ
    // from the controller's playerMoving.
    bool moving() const { return controller->runningRoutines(kMoveToWaypoint) > 0; }
    // The current waypoint changes only on arrival; until then it is still the one being left.
    bool reached(int i) const { return controller->currentWaypoint == waypoints[static_cast<std::size_t>(i)]; }

    GameWorld game;
    KLVGameController* controller = nullptr;
    KLVPlayer* player = nullptr;
    std::vector<KLVWaypoint*> waypoints;
};

TEST_F(RouteTest, ThreeWaypointsInALineCarryThePlayerThroughStoppingOnlyForEachDelay) {
    build({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    waypoints[0]->moveDelay = 0.5f;
    waypoints[1]->moveDelay = 0.5f;
    // With this set, arrival depends on distance alone, so no frames go into turning at the end
    // and upset the count of still frames.
    for (KLVWaypoint* w : waypoints) w->lookAtWaypoint = true;
    game.start();

    int stillFrames = 0;
    Vec3 last = playerAt();
    const bool arrived = game.stepUntil([&] {
        const Vec3 now = playerAt();
        EXPECT_GE(now.z, last.z) << "the route never goes back";
        // A frame counts as still when the position is exactly that of the frame before, which
        // happens only while a delay runs or a wait begins.
        if (now == last) ++stillFrames;
        last = now;
        return reached(2);
    });
    ASSERT_TRUE(arrived);
    EXPECT_NEAR(Math::distance(playerAt(), {0, 0, 20}), 0, 0.5f);
    // Two delays of 30 frames each, and the frame each wait takes to begin.
    EXPECT_GE(stillFrames, 60);
    // 0.5 s is 30 frames, so two delays make 60; the other four allow for the frames in which
    // waits begin.
    EXPECT_LE(stillFrames, 64);
    // The last waypoint has no next waypoint: the level is won.
    EXPECT_TRUE(controller->isGameOver);
}

TEST_F(RouteTest, LastWaypointWithTheDefaultEmptyEntryStopsWithoutVictory) {
    build({{0, 0, 0}, {0, 0, 5}});
    // One empty reference, not an empty list: the route stops here, whereas an empty list would
    // win the level.
    waypoints[1]->nextWaypoint = {Ref<KLVWaypoint>{}};
    waypoints[0]->lookAtWaypoint = true;
    Transform& canvas = game.canvas("GameCanvas");
    game.uiPath(canvas, "ButtonHide");
    controller->gameCanvas = &canvas;
    game.start();

    ASSERT_TRUE(game.stepUntil([&] { return reached(1); }));
    // Two seconds are enough for a late victory or a new movement to show.
    game.stepSeconds(2);
    EXPECT_FALSE(controller->isGameOver);
    EXPECT_FALSE(moving());
    EXPECT_TRUE(controller->playerMoving) << "an empty target leaves playerMoving as the movement set it";
    EXPECT_NEAR(Math::distance(playerAt(), {0, 0, 5}), 0, 0.5f);
    EXPECT_FALSE(canvas.find("ButtonHide")->gameObject().activeSelf());
}

TEST_F(RouteTest, AccelerationGrowsTheSpeedStepByStepAndTheGrownValueStays) {
    build({{0, 0, 0}, {0, 0, 100}});
    waypoints[0]->moveSpeed = 10;
    waypoints[0]->moveAcceleration = 1;
    waypoints[0]->lookAtWaypoint = true;
    game.start();

    std::vector<float> strides;
    Vec3 last = playerAt();
    ASSERT_TRUE(game.stepUntil([&] {
        const float stride = Math::distance(playerAt(), last);
        // Frames without movement are left out, so strides[0] is the first real step whatever the
        // set-up takes.
        if (stride > 0) strides.push_back(stride);
        last = playerAt();
        return reached(1);
    }));
    ASSERT_GT(strides.size(), 5u);
    // Four strides are checked, at speeds 10, 11, 12 and 13. At 60 frames a second the first is 10
    // / 60, about 0.167 units, and the second 11 / 60, about 0.183.
    for (std::size_t k = 0; k + 1 < 5; ++k)
        EXPECT_NEAR(strides[k], (10.0f + static_cast<float>(k)) * game.frameTime(), 1e-4f) << "step " << k;
    // The growth is written into the waypoint itself, 1 for each step and not for each second, so
    // after n strides its speed reads 10 + n.
    EXPECT_FLOAT_EQ(waypoints[0]->moveSpeed, 10.0f + static_cast<float>(strides.size()));
}

TEST_F(RouteTest, APauseInTheMiddleOfAMovementHoldsItWhereItIs) {
    build({{0, 0, 0}, {0, 0, 100}});
    waypoints[0]->moveAcceleration = 1;
    waypoints[0]->lookAtWaypoint = true;
    game.start();
    game.step(10);
    ASSERT_TRUE(moving());

    controller->Pause(false);
    // The values to compare are read after one full paused frame, so they are those the pause
    // holds.
    game.step();
    const Vec3 pausedAt = playerAt();
    const float pausedSpeed = waypoints[0]->moveSpeed;
    game.step(120);
    EXPECT_EQ(playerAt(), pausedAt);
    EXPECT_FLOAT_EQ(waypoints[0]->moveSpeed, pausedSpeed);
    controller->Unpause();
    // One frame of play makes exactly one step, hence one increase; anything saved up over the 120
    // paused frames would show here.
    game.step();
    EXPECT_FLOAT_EQ(waypoints[0]->moveSpeed, pausedSpeed + 1);
}

TEST_F(RouteTest, StepsTakenWhilePausedDoNotSpeedThePlayersUp) {
    build({{0, 0, 0}, {0, 0, 100}});
    waypoints[0]->nextWaypoint = {Ref<KLVWaypoint>{}};  // stays until told
    waypoints[0]->moveAcceleration = 1;
    waypoints[0]->lookAtWaypoint = true;
    game.start();
    game.step(3);

    // A movement begun during a pause steps every frame with a frame time of 0.
    controller->Pause(false);
    controller->startMoveToWaypoint(waypoints[1]);
    game.step(120);
    ASSERT_TRUE(moving());
    // Speed times a frame time of 0 gives a stride of 0, so the player has not left the start.
    EXPECT_EQ(playerAt(), (Vec3{0, 0, 0}));
    // Had each of the 120 steps added 1, the speed would now be 130. A step only adds to it when
    // time passes.
    EXPECT_FLOAT_EQ(waypoints[0]->moveSpeed, 10);

    controller->Unpause();
    game.step();
    // The first step moves at 10 and raises the speed afterwards, so the speed reads 11 while the
    // distance covered is still 10 / 60.
    EXPECT_FLOAT_EQ(waypoints[0]->moveSpeed, 11);
    EXPECT_NEAR(playerAt().z, 10 * game.frameTime(), 1e-5f) << "play resumes at the authored speed";
}

TEST_F(RouteTest, LookingAtTheWaypointArrivesWithinHalfAUnitWhateverTheRotation) {
    build({{0, 0, 0}, {0, 0, 5}});
    // A quarter turn away from the direction of travel, so arriving without matching it is plain
    // to see.
    waypoints[1]->transform().setRotation(Math::fromEuler({0, 90, 0}));
    waypoints[1]->nextWaypoint = {Ref<KLVWaypoint>{}};
    waypoints[0]->lookAtWaypoint = true;
    game.start();

    ASSERT_TRUE(game.stepUntil([&] { return reached(1); }));
    EXPECT_LE(Math::distance(playerAt(), {0, 0, 5}), 0.5f);
    // The player still faces along its path, about 90 degrees off; 45 leaves wide room.
    EXPECT_GT(Math::angle(player->transform().rotation(), waypoints[1]->transform().rotation()), 45.0f);
}

TEST_F(RouteTest, TurningToTheWaypointsRotationGoesOnUntilWithinOneDegree) {
    // 0.3 units is already inside the arrival distance of 0.5, so only the rotation is left to
    // hold the movement up.
    build({{0, 0, 0}, {0, 0, 0.3f}});
    waypoints[1]->transform().setRotation(Math::fromEuler({0, 10, 0}));
    waypoints[1]->nextWaypoint = {Ref<KLVWaypoint>{}};
    game.start();

    game.step(3);
    EXPECT_TRUE(moving()) << "in place but turned by 10 degrees: not arrived";
    EXPECT_TRUE(reached(0));
    ASSERT_TRUE(game.stepUntil([&] { return reached(1); }, 600));
    EXPECT_LE(Math::angle(player->transform().rotation(), waypoints[1]->transform().rotation()), 1.0f);
}

TEST_F(RouteTest, LookingAtAWaypointAlreadyWithinReachArrivesAtOnce) {
    build({{0, 0, 0}, {0, 0, 0.3f}});
    waypoints[1]->transform().setRotation(Math::fromEuler({0, 10, 0}));
    waypoints[1]->nextWaypoint = {Ref<KLVWaypoint>{}};
    // The same layout as in the test before; this setting alone drops the rotation from the
    // arrival condition.
    waypoints[0]->lookAtWaypoint = true;
    game.start();

    game.step(2);  // set-up, then the delay of 0 ends in the next frame
    EXPECT_TRUE(reached(1));
    // The player stays 0.3 units short: arrival does not snap it onto the waypoint.
    EXPECT_EQ(playerAt(), (Vec3{0, 0, 0})) << "no step was needed";
}

TEST_F(RouteTest, SecondPlayerTakesThePositionEveryStepAndTheRotationOnlyNearTheTarget) {
    build({{0, 0, 0}, {0, 0, 10}});
    waypoints[1]->transform().setRotation(Math::fromEuler({0, 30, 0}));
    waypoints[1]->nextWaypoint = {Ref<KLVWaypoint>{}};
    waypoints[0]->turnSpeed = 10;  // still turning when it comes near
    KLVPlayer& second = game.player("Player2");
    controller->player2Object = &second;
    // 75 degrees from the waypoint's rotation, so a copied rotation cannot be mistaken for the
    // second player's own.
    const Quat secondStart = Math::fromEuler({0, -45, 0});
    second.transform().setRotation(secondStart);
    game.start();
    game.step();

    bool sawFar = false, sawNear = false;
    ASSERT_TRUE(game.stepUntil([&] {
        const Transform& one = player->transform();
        EXPECT_EQ(second.transform().position(), one.position());
        // The same half unit that counts as arrival. Outside it the second player keeps its
        // starting rotation; inside it takes that of player one, which is still turning.
        if (Math::distance(one.position(), waypoints[1]->transform().position()) > 0.5f) {
            EXPECT_LT(Math::angle(second.transform().rotation(), secondStart), 1e-3f);
            sawFar = true;
        } else {
            EXPECT_LT(Math::angle(second.transform().rotation(), one.rotation()), 1e-3f);
            sawNear = true;
        }
        return reached(1);
    }));
    // Without these two flags the test would pass even if one of the branches above had never run.
    EXPECT_TRUE(sawFar);
    EXPECT_TRUE(sawNear);
}

TEST_F(RouteTest, MovementStartedByMessageUsesTheArgumentAsTarget) {
    build({{0, 0, 0}, {0, 0, 3}, {5, 0, 0}});
    waypoints[0]->nextWaypoint = {Ref<KLVWaypoint>{}};  // stays until told
    waypoints[0]->lookAtWaypoint = true;
    game.start();
    game.step(3);
    ASSERT_TRUE(reached(0));

    // The target travels as a Component pointer. Waypoint 2 is not linked from the current one, so
    // reaching it shows that the argument decides and not nextWaypoint.
    const int handled = controller->gameObject().sendMessage(
        kMoveToWaypoint, MessageArg::of(static_cast<Component*>(waypoints[2])), SendMode::RequireReceiver);
    EXPECT_EQ(handled, 1);
    ASSERT_TRUE(game.stepUntil([&] { return reached(2); }, 600));
    EXPECT_NEAR(Math::distance(playerAt(), {5, 0, 0}), 0, 0.5f);
}

TEST_F(RouteTest, StartAndEndClipsPlayOnPlayerOne) {
    build({{0, 0, 0}, {0, 0, 10}});
    waypoints[1]->nextWaypoint = {Ref<KLVWaypoint>{}};
    waypoints[0]->lookAtWaypoint = true;
    // Both clips sit on the waypoint being left, including the one played on arriving at the next.
    waypoints[0]->startAnimation = game.clip("Lean");
    waypoints[0]->endAnimation = game.clip("Land");
    game.animation(player->gameObject(), {"Idle", "Lean", "Land"});
    game.start();

    // One frame for set-up and one for the delay of 0 to end, after which the movement and its
    // start clip are running.
    game.step(2);
    ASSERT_TRUE(moving());
    EXPECT_TRUE(Testing::isPlaying(player->transform(), "Lean"));
    ASSERT_TRUE(game.stepUntil([&] { return reached(1); }));
    EXPECT_TRUE(Testing::isPlaying(player->transform(), "Land"));
    EXPECT_FALSE(Testing::isPlaying(player->transform(), "Lean"));
}

TEST_F(RouteTest, AMovementUnderWayWhenTheLevelEndsStopsWithoutArriving) {
    build({{0, 0, 0}, {0, 0, 10}});
    waypoints[0]->lookAtWaypoint = true;
    game.start();
    game.step(10);
    ASSERT_TRUE(moving());

    // Set directly, so the movement has to notice the flag by itself.
    controller->isGameOver = true;
    game.step(2);
    EXPECT_FALSE(moving());
    // The routine ended without arriving, so the current waypoint is still the one it left.
    EXPECT_TRUE(reached(0));
    const Vec3 stoppedAt = playerAt();
    game.step(60);
    EXPECT_EQ(playerAt(), stoppedAt);
}

TEST_F(RouteTest, ReachingAWaypointShowsItsMessageRunsItsCallsAndActivatesItsPickups) {
    build({{0, 0, 0}, {0, 0, 2}});
    waypoints[0]->lookAtWaypoint = true;
    KLVWaypoint& second = *waypoints[1];
    second.nextWaypoint = {Ref<KLVWaypoint>{}};

    GameObject& message = game.prefab("Message");
    message.transform().setPosition({1, 2, 3});
    second.messageScreen = &message;

    // The call names an operation and an argument for the target object; running it once on
    // arrival takes the score from 0 to 7.
    EventCall call;
    call.target = &player->gameObject();
    call.operation = "ChangeScore";
    call.argument.kind = EventArgument::Kind::Int;
    call.argument.i = 7;
    second.specialFunctions.calls.push_back(call);

    KLVPickup& hidden = game.object("Pickup").addComponent<KLVPickup>();
    second.pickups = {&hidden, Ref<KLVPickup>{}};  // an empty entry is skipped
    game.start();

    game.step();
    EXPECT_FALSE(hidden.gameObject().activeSelf()) << "a pickup not spawned hides until its waypoint";
    EXPECT_EQ(game.world().find("Message(Clone)"), nullptr);

    ASSERT_TRUE(game.stepUntil([&] { return reached(1); }));
    EXPECT_TRUE(hidden.gameObject().activeSelf());
    // Read in the frame of arrival; the test with the empty entry above finds it true again two
    // seconds later.
    EXPECT_FALSE(controller->playerMoving);
    EXPECT_EQ(player->score, 7);
    GameObject* shown = game.world().find("Message(Clone)");
    ASSERT_NE(shown, nullptr);
    // The copy keeps the position set on the template.
    EXPECT_EQ(shown->transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(RouteTest, AWaveWaypointHoldsTheRouteAndNeverOffersArrows) {
    build({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}});
    waypoints[0]->nextWaypoint = {waypoints[1], waypoints[2]};
    // Two default entries give a count of 2 that no death in this level lowers, so the wave lasts
    // for the whole test.
    waypoints[0]->enemies.resize(2);  // entries without an enemy still count
    // Preset to true, so that false afterwards shows the wave stopped the players. With two
    // branches and an arrow template in place, the wave is also the only thing that keeps arrows
    // away.
    controller->playerMoving = true;
    controller->waypointArrow = &game.prefab("Arrow").addComponent<KLVWaypointArrow>();
    game.start();

    game.step(30);
    EXPECT_EQ(controller->enemiesLeft, 2);
    EXPECT_FALSE(controller->playerMoving);
    EXPECT_TRUE(game.world().findObjectsOfType<KLVWaypointArrow>().empty());
    EXPECT_TRUE(reached(0));
    EXPECT_FALSE(moving()) << "the route goes on only by the wave-end test";
}

// A start at the origin with branches towards +x, +z and the diagonal between -x and -z, so an
// arrow facing the wrong target is easy to tell.
class BranchTest : public RouteTest {
protected:
    void buildBranch(bool withArrow, bool lookAtCamera = false) {
        build({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {-10, 0, -10}});
        for (KLVWaypoint* w : waypoints) w->lookAtWaypoint = true;
        waypoints[0]->nextWaypoint = {waypoints[1], waypoints[2], waypoints[3]};
        // Each branch ends in an empty entry, so arriving there does not win the level.
        for (int i = 1; i <= 3; ++i) waypoints[static_cast<std::size_t>(i)]->nextWaypoint = {Ref<KLVWaypoint>{}};
        if (withArrow) {
            controller->waypointArrow = &game.prefab("Arrow").addComponent<KLVWaypointArrow>();
            controller->waypointArrow->lookAtCamera = lookAtCamera;
        }
        game.start();
        game.step(2);  // set-up, then the arrows' own
    }
    // Finds the arrows offered in the world; the template is not among them, as the wave test
    // finds none while a template is set.
    std::vector<KLVWaypointArrow*> arrows() { return game.world().findObjectsOfType<KLVWaypointArrow>(); }
};

TEST_F(BranchTest, ThreeBranchesOfferThreeArrowsEachFacingItsTarget) {
    buildBranch(true);
    const auto offered = arrows();
    ASSERT_EQ(offered.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const KLVWaypointArrow& arrow = *offered[i];
        // The arrows come in the order of nextWaypoint, and the tests below pick them by index on
        // that basis: index 0 leads to waypoint 1.
        EXPECT_EQ(arrow.targetWaypoint, waypoints[i + 1]);
        EXPECT_EQ(arrow.transform().position(), (Vec3{0, 0, 0}));
        // The arrow stands at the origin, so the target's position is also the direction to it. A
        // dot product above 0.9999 means less than about 0.8 degrees off.
        const Vec3 toTarget = glm::normalize(waypoints[i + 1]->transform().position());
        EXPECT_GT(glm::dot(arrow.transform().forward(), toTarget), 0.9999f) << "arrow " << i;
    }
    game.step(30);
    EXPECT_FALSE(moving()) << "the players wait for a choice";
    EXPECT_TRUE(reached(0));
}

TEST_F(BranchTest, ChoosingAnArrowTwiceStartsOneMovementAndClearsEveryArrow) {
    buildBranch(true);
    KLVWaypointArrow& chosen = *arrows()[1];
    const MessageArg by = MessageArg::of(static_cast<Component*>(player));
    static const Name kPickup("Pickup");
    chosen.gameObject().sendMessage(kPickup, by);
    // Sent in the same frame, before the arrow is gone, so the second choice does reach it and
    // must be ignored.
    chosen.gameObject().sendMessage(kPickup, by);
    EXPECT_EQ(controller->runningRoutines(kMoveToWaypoint), 1);

    game.step();
    EXPECT_TRUE(arrows().empty()) << "the chosen arrow and the others are gone";
    ASSERT_TRUE(game.stepUntil([&] { return reached(2); }, 600));
}

TEST_F(BranchTest, TwoArrowsChosenInOneFrameStartOnlyTheFirstChoice) {
    buildBranch(true);
    auto offered = arrows();
    // The last arrow is chosen first, so reaching waypoint 3 shows that the order of choosing
    // decides, not the order in the list.
    offered[2]->Pickup();
    offered[0]->Pickup();
    EXPECT_EQ(controller->runningRoutines(kMoveToWaypoint), 1);
    ASSERT_TRUE(game.stepUntil([&] { return reached(3); }, 600));
}

TEST_F(BranchTest, ArrowsThatLookAtTheCameraTurnToTheMainCamera) {
    // The tagged camera is in place before the game starts and the arrows appear.
    GameObject& eye = game.object("Eye");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
    eye.transform().setPosition({0, 5, -5});
    buildBranch(true, true);
    game.step();
    // Seen from arrows at the origin, the camera's position is the direction they should face.
    for (KLVWaypointArrow* arrow : arrows())
        EXPECT_GT(glm::dot(arrow->transform().forward(), glm::normalize(Vec3{0, 5, -5})), 0.9999f);
}

TEST_F(BranchTest, WithoutAnArrowTemplateTheFirstBranchIsTaken) {
    // Three branches but no template: the route goes on to waypoint 1 by itself instead of waiting
    // for a choice.
    buildBranch(false);
    EXPECT_TRUE(arrows().empty());
    ASSERT_TRUE(game.stepUntil([&] { return reached(1); }, 600));
}

}  // namespace
}  // namespace Kelvane
