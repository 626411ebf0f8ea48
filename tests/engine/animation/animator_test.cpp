/*
 * Drives an Animator through named states, each with a clip, a speed, an optional follow-up state
 * and an optional fade time, and checks which state is current and what pose it gives. The clips
 * move the height of a single object, so that height shows how far a clip has run or how two
 * states are mixed. Tests choose a state with play() or crossFade(), then step frames of 0.1 s;
 * the stepping advances the clip, calls its events, blends any fade and moves on to the next state
 * when a clip runs out.
 */
#include "engine/animation/animator.h"

#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// The height rises from 0 to 1 over the clip's length, so it reads directly as the fraction
// played. A given event sits at half the length.
AssetRef<AnimationClip> clip(const char* name, float length, WrapMode wrap, const char* event = nullptr) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = wrap;
    c->curve("", AnimatedProperty::LocalPositionY, {{0, 0}, {length, 1}});
    if (event) c->event(length / 2, event);
    return c;
}

// An enemy whose attack clip calls "Ping" half way and then goes back to idle.
class AnimatorTest : public UiWorld {
protected:
    AnimatorTest() {
        driver.setFrameTime(0.1);
        // Built outside the scene and added at the end, so that the animator has its states by the
        // time it becomes active. Idle, added first, is the state the tests expect it to start in.
        enemy = &world.createDetached("Enemy");
        recorder = &enemy->addComponent<CallRecorder>();
        animator = &enemy->addComponent<Animator>();
        animator->addState("Idle", clip("Idle", 1, WrapMode::Loop));
        animator->addState("Spawn", clip("Spawn", 0.4f, WrapMode::Once), 1, "Idle");
        // After the clip come the speed and the next state. At speed 2 the 0.4 s clip lasts 0.2 s,
        // which is two frames.
        animator->addState("Attack", clip("Attack", 0.4f, WrapMode::Once, "Ping"), 2, "Idle");
        animator->addState("Dead", clip("Dead", 0.2f, WrapMode::Once));
        world.addToScene(*enemy);
    }
    GameObject* enemy = nullptr;
    CallRecorder* recorder = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPlaysStatesByName) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    ASSERT_TRUE(animator->play("Spawn"));
    EXPECT_EQ(animator->currentStateName(), "Spawn");
    step();
    // One frame of 0.1 s out of a 0.4 s clip gives a height of 0.25.
    EXPECT_FLOAT_EQ(enemy->transform().localPosition().y, 0.25f);
}

TEST_F(AnimatorTest, AStateThatRunsOutGoesOnToItsNextState) {
    animator->play("Attack");  // 0.4 s at speed 2
    // 0.1 s at speed 2 moves the clip to 0.2 s, exactly half way, where Ping lies.
    step();
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Ping"});
    step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(enemy->transform().localPosition().y, 1.0f);  // the attack's last pose this frame
    animator->play("Attack");                                     // a second attack starts over and calls again
    step();
    EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST_F(AnimatorTest, AStateWithoutANextStateRestsOnItsLastPose) {
    animator->play("Dead");
    // Five frames are 0.5 s, well beyond the 0.2 s clip. The state keeps its name and its pose but
    // no longer counts as playing.
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(animator->currentStateName(), "Dead");
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_FLOAT_EQ(enemy->transform().localPosition().y, 1.0f);
    animator->play("Dead");  // run out: starts over
    EXPECT_TRUE(animator->isPlaying());
}

TEST_F(AnimatorTest, PlayingTheRunningStateGoesOn) {
    animator->play("Spawn");
    step();
    animator->play("Spawn");
    EXPECT_FLOAT_EQ(animator->currentState()->time(), 0.1f);
    // An explicit start time applies even to the running state, unlike the plain call above, which
    // left it at 0.1 s.
    animator->play("Spawn", 0.0f);
    EXPECT_FLOAT_EQ(animator->currentState()->time(), 0.0f);
}

TEST_F(AnimatorTest, UnknownStateIsAWarningAndChangesNothing) {
    EXPECT_FALSE(animator->play("Jump"));
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_TRUE(world.log().contains("Animator on \"Enemy\": no state named \"Jump\""));
}

TEST_F(AnimatorTest, ReactivationStartsTheDefaultStateAgain) {
    animator->play("Dead");
    enemy->setActive(false);
    enemy->setActive(true);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

// Holds the object at height y; calls "Ping" at `pingAt` when given.
AssetRef<AnimationClip> holding(const char* name, float y, float pingAt = -1) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->wrapMode = WrapMode::Loop;
    // Both keys hold the same height, so the clip's own progress never moves the object and a
    // change in height comes from blending alone.
    c->curve("", AnimatedProperty::LocalPositionY, {{0, y}, {1, y}});
    if (pingAt >= 0) c->event(pingAt, "Ping");
    return c;
}

TEST_F(AnimatorTest, AStateWithAFadeBlendsInOverItsFadeTime) {
    // The fade begins with Low at about 0.1 s and lasts 0.4 s, so Low passes its event at 0.3 s
    // while it is being left. That makes the empty call list at the end a real check.
    animator->addState("Low", holding("Low", 0, 0.3f));
    // The arguments after the clip are speed 1, no next state and a fade of 0.4 s, which is four
    // frames.
    animator->addState("High", holding("High", 2), 1, {}, 0.4f);
    animator->play("Low");
    step();
    animator->play("High");
    EXPECT_EQ(animator->fadingStateName(), "Low");
    struct Frame {
        float weight, y;
    };
    // Each frame adds 0.1 / 0.4 = 0.25 to the weight. Low holds 0 and High holds 2, so the height
    // is twice the weight: 0.5, 1, 1.5 and 2.
    for (Frame f : {Frame{0.25f, 0.5f}, Frame{0.5f, 1}, Frame{0.75f, 1.5f}, Frame{1, 2}}) {
        step();
        EXPECT_NEAR(animator->currentWeight(), f.weight, 1e-5f);
        EXPECT_NEAR(enemy->transform().localPosition().y, f.y, 1e-5f);
    }
    EXPECT_EQ(animator->fadingStateName(), "");
    EXPECT_TRUE(recorder->calls.empty());  // the state being left calls no events
}

TEST_F(AnimatorTest, CrossFadeTakesItsTimeFromTheCaller) {
    animator->addState("Low", holding("Low", 0));
    // The 5 s fade belongs to High and must not affect a fade to Low. With the caller's 0.2 s the
    // height goes from 2 to 1 in the first frame and reaches 0 in the second.
    animator->addState("High", holding("High", 2), 1, {}, 5);
    animator->play("High", 0.0f);
    step();
    ASSERT_TRUE(animator->crossFade("Low", 0.2f));
    step();
    EXPECT_NEAR(enemy->transform().localPosition().y, 1.0f, 1e-5f);
    step();
    EXPECT_NEAR(enemy->transform().localPosition().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(animator->currentWeight(), 1);
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
