// Cover and hiding: the glides behind the cover and back, the hide button's
// look and click listeners, the frame-loop rules with and without autoHide,
// and leaving cover when the cover goes or the route moves on.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "game/targets/hittable.h"
#include "tests/game/fixture/level_rig.h"
#include "tests/game/targets/enemy_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// Plays taking cover on a whole level, frame by frame. The rig builds the route, the cover and the
// button before the game starts; tests then press the hide key or click the button and wait for
// the player's hidingObject to change. That field changes only when a glide has ended, so
// position, rotation and the button's scale are compared after the wait. The living enemy holds
// the route at the first waypoint, and its death lets the route go on.
constexpr std::string_view kHide = "Fire3";
// The button's scale mirrors the state: turned upside down in cover, upright at the waypoint.
const Vec3 kFlipped{1, -1, 1};
const Vec3 kUpright{1, 1, 1};

// A wave waypoint at the origin with one far enemy that never attacks and a
// cover `coverDistance` units to its right, turned a quarter to the right;
// the route goes on to a second waypoint.
struct CoverRig : Testing::LevelRig {
    explicit CoverRig(bool autoHide, float coverDistance = 4) {
        // Without a start delay the player is at the waypoint at once; several tests expect the
        // hide button after a single step.
        controller->startDelay = 0;
        player->autoHide = autoHide;
        canvas = &addGameCanvas();
        button = &game.uiPath(*canvas, "ButtonHide");
        button->gameObject().addComponent<Button>();
        // Switched off before the start, so a button seen later was shown by the game.
        button->gameObject().setActive(false);

        const std::vector<KLVWaypoint*> route = game.route({{0, 0, 0}, {0, 0, 20}});
        at = route[0];
        // Keeps the player's rotation equal to the waypoint's own, which expectAtWaypoint
        // compares.
        at->lookAtEnemies = false;
        controller->currentWaypoint = at;
        enemy = &Testing::enemyAt(game, "Enemy", {0, 0, 40});
        // Equal ends make the delay a fixed 1000, far longer than the glides tested here.
        enemy->attackDelayRange = {1000, 1000};
        at->enemies = {Types::EnemySpawn{enemy, 0}};

        GameObject& crate = game.object("Cover");
        crate.transform().setPosition({coverDistance, 0, 0});
        // Gives the cover a rotation unlike the waypoint's, so the rotation checks can tell the
        // two ends of a glide apart.
        crate.transform().setEulerAngles({0, 90, 0});
        cover = &crate.addComponent<KLVHittable>();
        at->hidingObject = cover;
    }

    Vec3 playerAt() const { return player->transform().position(); }
    bool hiding() const { return static_cast<bool>(player->hidingObject); }
    bool buttonShown() const { return button->gameObject().activeSelf(); }
    void click() { button->gameObject().getComponent<Button>()->click(); }
    // Frames stepped until the player's hiding state is `wanted`; -1 if never.
    int framesUntilHiding(bool wanted, int maxFrames = 120) {
        // The state is looked at after each step, so a change in the very next frame returns 1.
        // Even a state that already holds costs one step, and 0 is never returned.
        for (int frame = 1; frame <= maxFrames; ++frame) {
            game.step();
            if (hiding() == wanted) return frame;
        }
        return -1;
    }
    // Compares with EXPECT_EQ and no tolerance: a glide has to end on the cover's own position and
    // rotation, not just close to them.
    void expectAtCover() const {
        EXPECT_EQ(playerAt(), cover->transform().position());
        EXPECT_EQ(player->transform().eulerAngles(), cover->transform().eulerAngles());
        EXPECT_EQ(button->localScale(), kFlipped);
        EXPECT_EQ(player->hidingObject.get(), cover);
    }
    void expectAtWaypoint() const {
        EXPECT_EQ(playerAt(), at->transform().position());
        EXPECT_EQ(player->transform().eulerAngles(), at->transform().eulerAngles());
        EXPECT_EQ(button->localScale(), kUpright);
        EXPECT_FALSE(hiding());
    }

    Transform* canvas = nullptr;
    Transform* button = nullptr;
    KLVWaypoint* at = nullptr;
    KLVEnemy* enemy = nullptr;
    KLVHittable* cover = nullptr;
};

// 60 frames per second: a glide ends within 0.5 s of scaled time plus the
// frame that starts it.
constexpr int kGlideFrames = 31;

TEST(Cover, HoldingTheHideButtonGlidesBehindTheCoverAndReleasingItGlidesBack) {
    struct Case {
        float coverDistance;
        bool glides;  // farther than 0.5: the player moves over several frames
    };
    // A cover 0.3 away is within the limit of 0.5 and is reached in the frame of the press. The
    // distances 4 and 1000 have to fit into the same 31 frames, which shows that a glide's time
    // does not grow with its length.
    for (const Case c : {Case{0.3f, false}, Case{4, true}, Case{1000, true}}) {
        SCOPED_TRACE(c.coverDistance);
        CoverRig rig(false, c.coverDistance);
        rig.game.start();
        rig.game.step();
        EXPECT_TRUE(rig.buttonShown()) << "a wave waypoint with cover shows the hide button";
        EXPECT_FALSE(rig.hiding());

        rig.game.press(kHide);
        rig.game.step();
        if (c.glides) {
            EXPECT_FALSE(rig.hiding()) << "only the end of the glide counts as hiding";
            EXPECT_GT(rig.playerAt().x, 0);
            EXPECT_LT(rig.playerAt().x, c.coverDistance);
            const int frames = rig.framesUntilHiding(true);
            EXPECT_GT(frames, 0);
            EXPECT_LE(frames, kGlideFrames);
        }
        rig.expectAtCover();

        rig.game.release(kHide);
        // Here -1 would mean that the player never left cover, which the check above 0 catches.
        // The near cover may be left in a single frame, so no larger minimum is asked for.
        const int back = rig.framesUntilHiding(false);
        EXPECT_GT(back, 0);
        EXPECT_LE(back, kGlideFrames);
        rig.expectAtWaypoint();
        EXPECT_TRUE(rig.buttonShown());
    }
}

TEST(Cover, WithAutoHideThePlayerTakesCoverOnArrivalAndStepsOutWhileHoldingTheButton) {
    CoverRig rig(true);
    rig.game.start();
    ASSERT_GT(rig.framesUntilHiding(true, kGlideFrames), 0) << "no input needed";
    rig.expectAtCover();

    // With autoHide the button works the other way round: held, it brings the player out, and
    // letting go sends the player back.
    rig.game.press(kHide);
    ASSERT_GT(rig.framesUntilHiding(false, kGlideFrames), 0);
    rig.expectAtWaypoint();
    rig.game.step(30);
    EXPECT_FALSE(rig.hiding()) << "out for as long as the button is held";

    rig.game.release(kHide);
    ASSERT_GT(rig.framesUntilHiding(true, kGlideFrames), 0);
    rig.expectAtCover();
}

TEST(Cover, TheHideButtonsClicksTakeAndLeaveCover) {
    CoverRig rig(false);
    rig.game.start();
    rig.game.step();
    rig.click();
    ASSERT_GT(rig.framesUntilHiding(true, kGlideFrames), 0);
    rig.expectAtCover();
    // The same button now has to lead out of cover, so its listener must have been exchanged by
    // the time the glide in ended.
    rig.click();
    ASSERT_GT(rig.framesUntilHiding(false, kGlideFrames), 0);
    rig.expectAtWaypoint();
    rig.click();
    EXPECT_GT(rig.framesUntilHiding(true, kGlideFrames), 0) << "leaving cover gave the button its listener back";
}

TEST(Cover, ReleasingTheButtonDuringTheGlideInTurnsThePlayerBackWithoutEverHiding) {
    CoverRig rig(false, 40);
    rig.game.start();
    rig.game.step();
    rig.game.press(kHide);
    // Two frames are far too few for a glide over 40 units, so the release comes while the player
    // is still on the way.
    rig.game.step(2);
    rig.game.release(kHide);
    // Twice a glide's length leaves time for the way back and would also expose a glide in that
    // ran on to its end. Every frame is checked, because a short spell of hiding would be missed
    // at the end.
    for (int frame = 0; frame < 2 * kGlideFrames; ++frame) {
        rig.game.step();
        ASSERT_FALSE(rig.hiding()) << "frame " << frame;
    }
    rig.expectAtWaypoint();
}

TEST(Cover, CoverDeactivatedWhileHiddenSendsThePlayerBackAndHidesTheButton) {
    CoverRig rig(false);
    rig.game.start();
    rig.game.step();
    rig.game.press(kHide);
    ASSERT_GT(rig.framesUntilHiding(true, kGlideFrames), 0);

    // The hide button is still held, so only the loss of the cover can send the player back.
    rig.cover->gameObject().setActive(false);
    ASSERT_GT(rig.framesUntilHiding(false, kGlideFrames), 0);
    EXPECT_EQ(rig.playerAt(), rig.at->transform().position());
    EXPECT_FALSE(rig.buttonShown());
    rig.game.step(10);
    EXPECT_FALSE(rig.buttonShown());
    EXPECT_FALSE(rig.hiding()) << "holding the button finds no cover to take";
}

TEST(Cover, TheRouteMovingOnLeavesCoverAndHidesTheButton) {
    CoverRig rig(true);
    // The wait of 1 outlasts the glide back of about 0.5 s, so the player is still at the first
    // waypoint when its position is compared below.
    rig.at->moveDelay = 1;
    rig.game.start();
    ASSERT_GT(rig.framesUntilHiding(true, kGlideFrames), 0);

    // Ends the wave, as this is the only enemy. With autoHide on, the player would otherwise stay
    // in cover.
    rig.enemy->ChangeHealth(-100);
    ASSERT_GT(rig.framesUntilHiding(false, kGlideFrames), 0);
    EXPECT_EQ(rig.playerAt(), rig.at->transform().position());
    EXPECT_FALSE(rig.buttonShown());
    // The second waypoint is the last one, so the end of the game marks the arrival there. The
    // distance is then checked with a tolerance of 0.5.
    ASSERT_TRUE(rig.game.stepUntil([&] { return rig.controller->isGameOver; }));
    EXPECT_NEAR(Math::distance(rig.playerAt(), {0, 0, 20}), 0, 0.5f);
}

}  // namespace
}  // namespace Kelvane
