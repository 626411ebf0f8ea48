// Short visual effects: slow motion's three phases, decals that roll, size
// and shrink, billboards facing the main camera, and timed removal.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/presentation/bullet_hole.h"
#include "game/presentation/look_at.h"
#include "game/presentation/remove_after_time.h"
#include "game/presentation/slow_motion.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// These tests step a small world and watch what each effect writes: the world's time scale for
// slow motion, the transform for decals and billboards, and the object's existence for timed
// removal. Slow motion changes the same time scale that pausing uses, so its tests also cover how
// the two share it and that it returns to exactly 1. Where an effect runs as a routine,
// runningRoutines() falling to 0 marks its end. Loops that wait for a state have a frame limit, so
// a stuck effect fails a check and does not hang.
float timeScale(GameWorld& game) { return game.world().time().timeScale(); }

TEST(SlowMotion, WithTheDefaultsItSlowsToExactlyAHalfHoldsTwoRealSecondsAndEndsAtExactlyOne) {
    GameWorld game;
    auto& effect = game.object("SlowMotion").addComponent<KLVSlowMotion>();
    game.start();  // activation starts it
    game.step();

    // Steps, not frames: each waits the scaled frame time, which shrinks as
    // the game slows, so a step may take more than one frame.
    int steps = 0;
    float before = timeScale(game);
    for (int frame = 0; frame < 100 && timeScale(game) != 0.5f; ++frame) {
        game.step();
        const float now = timeScale(game);
        // Frames that leave the scale unchanged are skipped, so steps counts changes and before
        // always holds the previous distinct value.
        if (now == before) continue;
        ++steps;
        // The remaining distance to 0.5 shrinks to 5/6 with each step: from 1 the scale goes to
        // about 0.917, then 0.847. The last step is left out because it lands on 0.5 exactly and
        // covers more than a sixth.
        if (now != 0.5f) {
            EXPECT_NEAR(now - 0.5f, (before - 0.5f) * 5 / 6, 1e-5f) << "a sixth of the way a step";
        }
        before = now;
    }
    ASSERT_EQ(timeScale(game), 0.5f);
    // After 13 steps of a sixth, about 0.047 of the original distance of 0.5 is left. Such steps
    // alone would only approach the goal, so reaching exactly 0.5 needs a final jump.
    EXPECT_NEAR(steps, 13, 1);

    int holding = 0;
    while (timeScale(game) == 0.5f && holding < 1000) {
        game.step();
        ++holding;
    }
    // At a scale of 0.5, two scaled seconds would last four real ones and fall far outside this
    // tolerance.
    EXPECT_NEAR(holding * game.frameTime(), 2, 2.5 * game.frameTime()) << "real seconds, not scaled ones";
    // This tells a real end of the hold from the loop running into its limit, and shows that the
    // scale leaves upwards.
    EXPECT_GT(timeScale(game), 0.5f);

    ASSERT_TRUE(game.stepUntil([&] { return effect.runningRoutines() == 0; }, 100));
    EXPECT_EQ(timeScale(game), 1.0f);
}

TEST(SlowMotion, ASpeedUpAndALongFrameReachTheirGoalsTheSameWay) {
    struct Case {
        const char* what;
        float targetSpeed;
        double frame;     // unscaled seconds
        // Only the value 1 is checked exactly; a larger one is an upper limit, with more than one
        // step required.
        int stepsToGoal;  // frames until the time scale is exactly the target
    };
    for (const Case c : {Case{"speeding up to 2", 2, 1.0 / 60, 20}, Case{"one long frame", 0.5f, 0.2, 1}}) {
        SCOPED_TRACE(c.what);
        GameWorld game;
        auto& effect = game.object("SlowMotion").addComponent<KLVSlowMotion>();
        effect.targetSpeed = c.targetSpeed;
        effect.endTime = 0.5f;
        game.start();
        int steps = 0;
        while (timeScale(game) != c.targetSpeed && steps < 100) {
            // The world is stepped directly so that the case chooses the frame length, which the
            // fixture's own step would fix.
            game.world().step(c.frame);
            ++steps;
        }
        if (c.stepsToGoal == 1) {
            // If a frame of 1/60 s covers a sixth of the way, one of 0.2 s is twelve times as long
            // and would cover 12/6 = 2 of it, so the step must stop at the goal and not overshoot.
            EXPECT_EQ(steps, 1) << "unscaled frame time × targetSpeedChange ≥ 1 takes it there at once";
        } else {
            EXPECT_GT(steps, 1);
            EXPECT_LE(steps, c.stepsToGoal);
        }
        for (int i = 0; i < 200 && effect.runningRoutines() > 0; ++i) game.world().step(c.frame);
        EXPECT_EQ(effect.runningRoutines(), 0);
        EXPECT_EQ(timeScale(game), 1.0f);
    }
}

TEST(SlowMotion, DeactivatingOrDestroyingItMidEffectRestoresNormalSpeedAtOnce) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        GameWorld game;
        GameObject& o = game.object("SlowMotion");
        o.addComponent<KLVSlowMotion>();
        game.start();
        game.step(5);
        // The effect has to be well under way here, or the scale of 1 checked below would prove
        // nothing.
        ASSERT_LT(timeScale(game), 0.9f);
        if (destroy) {
            game.world().destroy(o);
            // The destroyed object gets one frame before the check, while deactivation must
            // restore the speed with no frame in between.
            game.step();
        } else {
            o.setActive(false);
        }
        EXPECT_EQ(timeScale(game), 1.0f);
        game.step(10);
        EXPECT_EQ(timeScale(game), 1.0f) << "the effect has stopped";
    }
}

TEST(SlowMotion, OffUntilStartedWhenNotPlayedOnEnabledAndStillWhileTheLevelIsPaused) {
    GameWorld game;
    KLVGameController& controller = game.controller();
    auto& effect = game.object("SlowMotion").addComponent<KLVSlowMotion>();
    effect.playOnEnabled = false;
    game.start();
    game.step(10);
    EXPECT_EQ(timeScale(game), 1.0f);

    effect.StartSlowMotion();
    game.step(3);
    const float slowed = timeScale(game);
    ASSERT_LT(slowed, 1.0f);
    controller.Pause(false);
    game.step(300);
    // The effect is still unfinished during these 300 frames, so a write from it would show up as
    // a scale other than 0.
    EXPECT_EQ(timeScale(game), 0.0f) << "the pause keeps its time scale";
    controller.Unpause();
    // After the pause the interrupted effect must still run to its end and leave the scale at 1.
    ASSERT_TRUE(game.stepUntil([&] { return effect.runningRoutines() == 0; }, 1000));
    EXPECT_EQ(timeScale(game), 1.0f);
}

TEST(BulletHole, TakesARandomRollAndSizeStaysForEightSecondsThenShrinksAway) {
    // Several seeds keep a single lucky roll from hiding a size outside the range.
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        GameWorld game;
        game.world().random().seed(seed);
        GameObject& decal = game.object("Decal");
        decal.transform().setLocalScale({2, 2, 2});
        // The pitch and yaw start away from zero so that the checks below can see them being
        // cleared; the random roll about z is not checked.
        decal.transform().setLocalEulerAngles({30, 40, 0});
        auto& hole = decal.addComponent<KLVBulletHole>();
        const Ref<GameObject> kept(&decal);
        game.start();
        game.step();

        const Vec3 euler = decal.transform().localEulerAngles();
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        EXPECT_NEAR(euler.y, 0, 1e-3f);
        const Vec3 sized = decal.transform().localScale();
        // The limits are the authored scale of 2 plus and minus a tenth.
        EXPECT_GE(sized.x, 1.8f);
        EXPECT_LE(sized.x, 2.2f);
        EXPECT_EQ(sized.x, sized.y);
        EXPECT_EQ(hole.thisTransform.get(), &decal.transform());

        // The size must not change at all up to 7.9 s, and another 0.2 s passes the eight-second
        // mark, so shrinking has to start between the two checks.
        game.stepSeconds(7.9);
        EXPECT_EQ(decal.transform().localScale(), sized) << "seed " << seed;
        game.stepSeconds(0.2);
        const float shrunk = decal.transform().localScale().x;
        EXPECT_LT(shrunk, sized.x);
        EXPECT_GT(shrunk, 0);
        game.stepSeconds(0.5);
        EXPECT_LT(decal.transform().localScale().x, shrunk);
        game.stepSeconds(30);
        EXPECT_TRUE(kept) << "the decal is never removed by itself";
    }
}

TEST(BulletHole, AFrameLongEnoughToShrinkItAllTakesItToZeroAndEndsTheRoutine) {
    GameWorld game;
    GameObject& decal = game.object("Decal");
    auto& hole = decal.addComponent<KLVBulletHole>();
    hole.scaleOutDelay = 0.1f;
    hole.scaleOutSpeed = 10;
    game.start();
    game.stepSeconds(0.2);
    // The 0.1 s delay has passed but the decal must still have some size, so that the long frames
    // below do the rest.
    ASSERT_GT(decal.transform().localScale().x, 0);
    game.world().step(0.15);  // 10 × 0.15 ≥ 1
    game.world().step(0.15);
    EXPECT_EQ(decal.transform().localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(hole.runningRoutines(), 0);
}

TEST(LookAt, BillboardsFaceTheMainCameraAndPickUpANewOneOnceTheOldIsGone) {
    GameWorld game;
    GameObject& eye = game.object("Camera");
    eye.setTag(Camera::kMainCameraTag);
    eye.addComponent<Camera>();
    eye.transform().setPosition({0, 0, -10});
    GameObject& sign = game.object("Sign");
    sign.transform().setPosition({5, 0, 0});
    sign.addComponent<KLVLookAt>();
    game.start();
    game.step();
    auto facing = [](const GameObject& billboard, Vec3 target) {
        const Transform& t = billboard.transform();
        // Both vectors have length 1, so the dot product is the cosine of the angle between them
        // and is 1 only when the billboard points straight at the target.
        return glm::dot(t.forward(), glm::normalize(target - t.position()));
    };
    EXPECT_NEAR(facing(sign, {0, 0, -10}), 1, 1e-5f);
    eye.transform().setPosition({0, 10, 0});
    game.step();
    EXPECT_NEAR(facing(sign, {0, 10, 0}), 1, 1e-5f) << "it turns every frame";

    // As after a scene load: the old camera is gone, a new one is main.
    game.world().destroy(eye);
    game.world().destroy(sign);
    // A frame passes so that both old objects are gone before their replacements appear.
    game.step();
    // A detached object can be given its tag, components and position before it joins the scene.
    // The camera is added ahead of the sign that has to find it.
    GameObject& next = game.world().createDetached("Camera2");
    next.setTag(Camera::kMainCameraTag);
    next.addComponent<Camera>();
    next.transform().setPosition({0, 0, 20});
    GameObject& sign2 = game.world().createDetached("Sign2");
    sign2.addComponent<KLVLookAt>();
    game.world().addToScene(next);
    game.world().addToScene(sign2);
    game.step();
    EXPECT_NEAR(facing(sign2, {0, 0, 20}), 1, 1e-5f);
}

TEST(RemoveAfterTime, DestroysItsObjectThatManyScaledSecondsAfterItsFirstFrameBegins) {
    struct Case {
        float removeAfterTime;
        int framesAlive;   // frames after which the object still exists
        int framesToGone;  // further frames after which it is gone
    };
    // With frames of 1/60 s, 0.5 s is 30 frames: the object must exist after 29 and be gone after
    // 31. A time of 0 removes it within the first frame.
    for (const Case c : {Case{0, 0, 1}, Case{0.5f, 29, 2}}) {
        SCOPED_TRACE(c.removeAfterTime);
        GameWorld game;
        GameObject& o = game.object("Effect");
        o.addComponent<KLVRemoveAfterTime>().removeAfterTime = c.removeAfterTime;
        // The plain reference o must not be used once the object is gone, while this handle then
        // tests false.
        const Ref<GameObject> effect(&o);
        game.start();
        game.step(c.framesAlive);
        EXPECT_TRUE(effect);
        game.step(c.framesToGone);
        EXPECT_FALSE(effect);
    }
}

}  // namespace
}  // namespace Kelvane
