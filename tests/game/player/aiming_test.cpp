// Aiming: the aim point from mouse, touch and pad, kept on the screen, the
// crosshair on it, free look and the recoil's decay.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/waypoint.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::WeaponRig;

// Input travels one path here: a posted pointer, touch or stick event is taken up when the world
// steps, the controller turns it into the player's aimPosition, limits that to the screen and puts
// the crosshair on it. Pointer and touch aims carry the player's recoil, stick aims do not. The
// free look tests leave input out and call Aiming directly on a preset aim. Recoil and aim are set
// after the rig's start, so that set-up comes first.
constexpr Screen kScreen{800, 400, false};

class Aiming : public ::testing::Test {
protected:
    Aiming() : rig(kScreen) {}
    // Steps one frame as well, because a posted event reaches the aim only when the world runs.
    void moveMouse(Vec2 to) {
        rig.game.input().post(InputEvent::mouseMove(to));
        rig.game.step();
    }
    // Only posts the event. The caller steps the game and so decides how long the stick is held;
    // the axis stays at x until another event changes it.
    void holdStick(int pad, float x) { rig.game.input().post(InputEvent::padAxisMoved(pad, PadAxis::LeftX, x)); }

    WeaponRig rig;
};

// An aim point in screen pixels and the free look it should give for a waypoint angle of 10.
struct FreeLookCase {
    Vec3 aim;
    Vec2 expected;
};

class FreeLook : public ::testing::TestWithParam<FreeLookCase> {};

TEST_P(FreeLook, RunsFromMinusToPlusTheWaypointAngleAcrossTheScreen) {
    WeaponRig rig(kScreen);
    rig.start();
    KLVWaypoint& waypoint = rig.game.waypoint("Lookout", {0, 0, 0});
    rig.game.start();
    waypoint.freeLook = 10;
    rig.controller->currentWaypoint = &waypoint;

    // No input is posted, so the look has to come from the aim set here.
    rig.player->aimPosition = GetParam().aim;
    rig.controller->Aiming(rig.player);
    EXPECT_NEAR(rig.player->freeLookDirection.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(rig.player->freeLookDirection.y, GetParam().expected.y, 1e-4f);
}

// Each axis maps the screen onto -10 to 10 by itself. For the aim (600, 400), x gives (600 / 800 *
// 2 - 1) * 10 = 5 and y gives (400 / 400 * 2 - 1) * 10 = 10. The centre (400, 200) gives 0 on both
// axes.
INSTANTIATE_TEST_SUITE_P(Screen800x400, FreeLook,
                         ::testing::Values(FreeLookCase{{800, 200, 0}, {10, 0}}, FreeLookCase{{0, 0, 0}, {-10, -10}},
                                           FreeLookCase{{400, 200, 0}, {0, 0}}, FreeLookCase{{600, 400, 0}, {5, 10}}));

TEST_F(Aiming, WithTwoPlayersThereIsNoFreeLook) {
    KLVPlayer& second = rig.game.player("Player2");
    rig.controller->player2Object = &second;
    rig.start();
    KLVWaypoint& waypoint = rig.game.waypoint("Lookout", {0, 0, 0});
    rig.game.start();
    waypoint.freeLook = 10;
    rig.controller->currentWaypoint = &waypoint;

    // This corner would give (10, 10) with a single player, so a look of zero can only come from
    // the second player being there.
    rig.player->aimPosition = {800, 400, 0};
    rig.controller->Aiming(rig.player);
    EXPECT_EQ(rig.player->freeLookDirection, (Vec2{0, 0}));
}

TEST_F(Aiming, TheMouseAimCarriesTheRecoilWhichDecaysBackToThePointer) {
    rig.start();
    rig.player->currentRecoil = {5, 20, 0};
    moveMouse({100, 100});
    EXPECT_TRUE(rig.player->usingMouse);
    // The first frame uses the recoil as it was set: 100 + 5 and 100 + 20. The decay shows from
    // the next frame on.
    EXPECT_EQ(rig.player->aimPosition, (Vec3{105, 120, 0}));
    EXPECT_EQ(rig.crosshair->position(), (Vec3{105, 120, 0}));

    // The pointer rests at (100, 100), so the distance from there is the recoil left over. It has
    // to shrink in each of the 30 frames without reaching 0. The factor 4 below is 20 / 5, the
    // ratio of the two parts at the start.
    float previous = 20;
    for (int frame = 0; frame < 30; ++frame) {
        rig.game.step();
        const float offset = rig.player->aimPosition.y - 100;
        ASSERT_GT(offset, 0) << frame;
        ASSERT_LT(offset, previous) << frame;
        // The sideways part shrinks in proportion: the kick keeps its direction.
        ASSERT_NEAR((rig.player->aimPosition.x - 100) * 4, offset, 1e-3f) << frame;
        previous = offset;
    }
}

TEST_F(Aiming, AFrameOfHalfASecondOrMoreClearsTheRecoil) {
    rig.start();
    rig.player->currentRecoil = {5, 20, 0};
    // Raises the limit on a frame's length, so that the step of 0.5 counts in full.
    rig.game.world().time().setMaximumDeltaTime(1);
    rig.game.world().step(0.5);
    EXPECT_EQ(rig.player->currentRecoil, (Vec3{0, 0, 0}));
}

TEST_F(Aiming, APointerOffTheScreenPutsTheAimOnItsEdges) {
    rig.start();
    // Each axis is limited by itself: -10 is raised to 0, and 900 is lowered to the screen's
    // height of 400.
    moveMouse({-10, 900});
    EXPECT_EQ(rig.player->aimPosition, (Vec3{0, 400, 0}));
}

TEST_F(Aiming, TheStickPushesTheAimAtCrosshairSpeedUpToTheEdgeAndTakesOverFromTheMouse) {
    rig.player->crosshairSpeed = 1000;
    rig.start();
    moveMouse({100, 200});
    // Set after the mouse has moved, so the aim is still at (100, 200) and takes up these 50
    // points only in the frame where the stick takes over.
    rig.player->currentRecoil = {0, 50, 0};
    holdStick(0, 1);
    // At 1000 pixels a second and full deflection, 0.25 s moves the aim by 250 pixels.
    rig.game.stepSeconds(0.25);
    EXPECT_FALSE(rig.player->usingMouse);
    // The mouse aim with its recoil is taken once, in the frame the stick
    // takes over; from then on the recoil adds nothing.
    EXPECT_NEAR(rig.player->aimPosition.x, 100 + 250, 0.01f);
    EXPECT_EQ(rig.player->aimPosition.y, 250);

    rig.game.stepSeconds(0.25);
    EXPECT_NEAR(rig.player->aimPosition.x, 600, 0.01f);
    EXPECT_EQ(rig.player->aimPosition.y, 250);
    // Another 500 pixels would lead to 1100, so the aim has to stop at the screen's width of 800.
    rig.game.stepSeconds(0.5);
    EXPECT_EQ(rig.player->aimPosition.x, 800);
}

TEST_F(Aiming, OnADesktopTheSecondPlayerAimsOnlyWithItsOwnStick) {
    KLVPlayer& second = rig.game.player("Player2");
    rig.controller->player2Object = &second;
    second.crosshair = rig.game.uiPath(*rig.gameCanvas, "Crosshair2").gameObject().getComponent<RectTransform>();
    rig.start();
    const Vec3 start = second.aimPosition;
    // Pins the starting point well away from the pointer at (100, 100), so that a second player
    // following the mouse by mistake would be noticed.
    ASSERT_EQ(start, (Vec3{560, 200, 0}));

    moveMouse({100, 100});
    rig.game.input().post(InputEvent::mouseDown(0));
    rig.game.step();
    EXPECT_EQ(second.aimPosition, start);
    EXPECT_FALSE(second.usingMouse);
    EXPECT_EQ(rig.player->aimPosition, (Vec3{100, 100, 0}));

    // Pad 1 moves the second player only. The first one's own stick is at rest, so it stays with
    // the mouse.
    holdStick(1, 1);
    rig.game.step();
    EXPECT_GT(second.aimPosition.x, start.x);
    EXPECT_EQ(rig.player->aimPosition, (Vec3{100, 100, 0}));
}

TEST_F(Aiming, OnAPhoneBothPlayersFollowTheTouchEachWithItsOwnRecoil) {
    // Needs a rig of its own, since the fixture's rig is built with the desktop screen.
    WeaponRig phone(Screen{800, 400, true});
    KLVPlayer& second = phone.game.player("Player2");
    phone.controller->player2Object = &second;
    second.crosshair = phone.game.uiPath(*phone.gameCanvas, "Crosshair2").gameObject().getComponent<RectTransform>();
    phone.start();
    ASSERT_TRUE(phone.controller->isMobile);
    phone.player->currentRecoil = {0, 10, 0};
    second.currentRecoil = {0, 30, 0};

    phone.game.input().post(InputEvent::touchBegin(1, {300, 100}));
    phone.game.step();
    // One touch at (300, 100) serves both players, and each adds its own recoil: 100 + 10 and 100
    // + 30.
    EXPECT_EQ(phone.player->aimPosition, (Vec3{300, 110, 0}));
    EXPECT_EQ(second.aimPosition, (Vec3{300, 130, 0}));
}

TEST_F(Aiming, APlayerWithoutACrosshairKeepsItsAimLookAndRecoil) {
    rig.start();
    // Taken away after the start, and followed by values no frame would produce from a pointer at
    // (300, 300), so any write to the aim, look or recoil shows up. That usingMouse stays false
    // means the mouse movement is not even noted for this player.
    rig.player->crosshair = nullptr;
    rig.player->aimPosition = {10, 20, 0};
    rig.player->freeLookDirection = {1, 2};
    rig.player->currentRecoil = {3, 4, 0};
    moveMouse({300, 300});
    EXPECT_EQ(rig.player->aimPosition, (Vec3{10, 20, 0}));
    EXPECT_EQ(rig.player->freeLookDirection, (Vec2{1, 2}));
    EXPECT_EQ(rig.player->currentRecoil, (Vec3{3, 4, 0}));
    EXPECT_FALSE(rig.player->usingMouse);
}

}  // namespace
}  // namespace Kelvane
