/*
 * Plays two small clips through an Animation component on a UI icon and checks the pose, the clip
 * time and the events after frames of chosen length. The fixture builds the icon with a Glow
 * child, an image, a call recorder and the player; a test then starts a clip, steps the world and
 * reads the results back from those components. Curves write to the object their path names,
 * relative to the icon, while events arrive at the recorder. Stepping moves the time and calls
 * events, whereas sample() applies just the pose.
 */
#include "engine/animation/animation.h"

#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// "HealthGain": the icon grows to 1.5 at 0.25 s and back to 1 at 0.5 s, and
// its image fades in; events at 0.1, 0.2 and 0.3 s.
AssetRef<AnimationClip> healthGain() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "HealthGain";
    // Values run straight between keys, so at 0.125 s the scale is halfway from 1 to 1.5, that is
    // 1.25. No length is set: the last key at 0.5 s provides it.
    clip->curve("", AnimatedProperty::LocalScaleX, {{0, 1}, {0.25f, 1.5f}, {0.5f, 1}})
        .curve("", AnimatedProperty::LocalScaleY, {{0, 1}, {0.25f, 1.5f}, {0.5f, 1}})
        .curve("", AnimatedProperty::ColorA, {{0, 0}, {0.5f, 1}})
        .event(0.1f, "Ping")
        .event(0.2f, "Hit", {EventArgument::Kind::Int, 2})
        .event(0.3f, "Say", {EventArgument::Kind::String, 0, 0, false, "done"});
    return clip;
}

AssetRef<AnimationClip> healthLose() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "HealthLose";
    // The path names the child called Glow, which the fixture has to create. Active switches at
    // its key and does not blend: Glow stays on until 0.2 s and is off from there.
    clip->curve("Glow", AnimatedProperty::Active, {{0, 1}, {0.2f, 0}})
        .curve("", AnimatedProperty::ColorA, {{0, 1}, {0.4f, 0.2f}});
    return clip;
}

class AnimationTest : public UiWorld {
protected:
    AnimationTest() {
        driver.setFrameTime(0.05);
        GameObject& c = canvas("Canvas");
        icon = &element("HealthIcon", c, {0, 0}, {32, 32});
        image = &icon->addComponent<Image>();
        element("Glow", *icon, {0, 0}, {40, 40});
        recorder = &icon->addComponent<CallRecorder>();
        player = &icon->addComponent<Animation>();
        // Keeps the player still until a test starts a clip, so that each test knows the time it
        // begins from.
        player->setPlayAutomatically(false);
        player->addClip(healthGain());
        player->addClip(healthLose());
    }
    float scaleX() const { return icon->transform().localScale().x; }
    // The frame time stays in force after the step, so a later plain step() would use the same
    // length.
    void stepFor(float seconds) {
        driver.setFrameTime(seconds);
        step();
    }

    GameObject* icon = nullptr;
    Image* image = nullptr;
    CallRecorder* recorder = nullptr;
    Animation* player = nullptr;
};

TEST_F(AnimationTest, PlayingHealthGainAnimatesTheIcon) {
    ASSERT_TRUE(player->play("HealthGain"));
    // 0.125 s is half of the way to the scale's peak but a quarter of the 0.5 s fade, hence 1.25
    // for the scale and 0.25 for alpha.
    stepFor(0.125f);
    EXPECT_FLOAT_EQ(scaleX(), 1.25f);
    EXPECT_FLOAT_EQ(icon->transform().localScale().y, 1.25f);
    EXPECT_FLOAT_EQ(image->color().a, 0.25f);
    stepFor(0.125f);
    EXPECT_FLOAT_EQ(scaleX(), 1.5f);
    EXPECT_TRUE(player->isPlaying("HealthGain"));
}

TEST_F(AnimationTest, AnEventIsCalledOnceAtItsTime) {
    player->play("HealthGain");
    stepFor(0.05f);
    EXPECT_TRUE(recorder->calls.empty());
    stepFor(0.05f);  // reaches 0.1
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Ping"});
    stepFor(0.05f);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Ping"});
}

TEST_F(AnimationTest, AFrameSteppingOverSeveralEventsCallsEachOnceInOrder) {
    player->play("HealthGain");
    // One frame runs across 0.1, 0.2 and 0.3 s. The three events must come in time order, with the
    // int and the string passed along as arguments.
    stepFor(0.35f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Ping", "Hit 2", "Say done"}));
    stepFor(0.1f);
    // The time would be 0.35 + 0.1 + 0.2 = 0.65 s, beyond the 0.5 s length, so the player stops.
    stepFor(0.2f);  // past the end: the clip stops
    EXPECT_EQ(recorder->calls.size(), 3u);
    EXPECT_FALSE(player->isPlaying());

    player->play("HealthGain");  // a new pass calls them again
    // A single frame longer than the clip still delivers all three events before the player stops,
    // which brings the count from 3 to 6.
    stepFor(1.0f);
    EXPECT_EQ(recorder->calls.size(), 6u);
}

TEST_F(AnimationTest, SettingTheTimeNeverCallsAnEventTwiceInOnePass) {
    player->play("HealthGain");
    stepFor(0.15f);
    ASSERT_EQ(recorder->calls.size(), 1u);
    // Playing from 0 to 0.15 s crosses 0.1 again, but the pass remembers that Ping has been
    // called. Only a new pass may call it again.
    player->setTime("HealthGain", 0.0f);  // back before the first event
    stepFor(0.15f);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Ping"});
    // Events that a jump skips are not lost. The next frame, ending at 0.46 s, finds Hit and Say
    // still uncalled and delivers them in order.
    player->setTime("HealthGain", 0.45f);  // jumps over two events: they come next
    stepFor(0.01f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Ping", "Hit 2", "Say done"}));
}

TEST_F(AnimationTest, LoopingCallsEventsOncePerLoop) {
    player->state("HealthGain")->setWrapMode(WrapMode::Loop);
    player->play("HealthGain");
    // 0.125 is exact in binary, so eight frames add up to exactly 1 s and the time lands on the
    // wrap point at 0. Two loops of three events make six calls.
    for (int i = 0; i < 8; ++i) stepFor(0.125f);  // two loops of 0.5 s
    EXPECT_EQ(recorder->calls.size(), 6u);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->state("HealthGain")->time(), 0.0f, 1e-4f);
}

TEST_F(AnimationTest, SamplingPastTheEndRestsOnTheLastPose) {
    player->play("HealthGain");
    // Far beyond the 0.5 s length. Sampling holds the last keys here, scale 1 and alpha 1, instead
    // of extrapolating.
    player->setTime("HealthGain", 7.0f);
    player->sample();
    EXPECT_FLOAT_EQ(scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    player->setTime("HealthGain", 0.25f);
    player->sample();
    EXPECT_FLOAT_EQ(scaleX(), 1.5f);
    EXPECT_TRUE(recorder->calls.empty());  // sampling calls no events
}

TEST_F(AnimationTest, AClipThatRunsOutStopsOnItsLastPose) {
    player->play("HealthLose");
    stepFor(0.1f);
    EXPECT_TRUE(icon->transform().find("Glow")->gameObject().activeSelf());
    // Running out applies the last keys and stops, and the state's time goes back to 0. The pose
    // stays, so Glow remains off and alpha stays at 0.2.
    stepFor(1.0f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(icon->transform().find("Glow")->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(image->color().a, 0.2f);
    EXPECT_FLOAT_EQ(player->state("HealthLose")->time(), 0.0f);
}

TEST_F(AnimationTest, PlayGoesOnWhileStopThenPlayStartsOver) {
    player->play("HealthGain");
    stepFor(0.2f);
    // Playing the clip that is already running leaves its time alone. stop() is what rewinds it,
    // so the later play() starts from 0.
    player->play("HealthGain");
    EXPECT_FLOAT_EQ(player->state("HealthGain")->time(), 0.2f);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    player->play("HealthGain");
    EXPECT_FLOAT_EQ(player->state("HealthGain")->time(), 0.0f);

    player->play("HealthLose");  // one clip at a time
    EXPECT_FALSE(player->isPlaying("HealthGain"));
    EXPECT_TRUE(player->isPlaying("HealthLose"));
}

TEST_F(AnimationTest, ScaledTimeStandsStillWhilePausedUnlessUnscaled) {
    // With a time scale of 0 the frame passes no scaled time. The clip stays at 0 and the scale at
    // its first key, 1, until the player is told to use unscaled time.
    world.time().setTimeScale(0);
    player->play("HealthGain");
    stepFor(0.125f);
    EXPECT_FLOAT_EQ(scaleX(), 1.0f);
    player->setUseUnscaledTime(true);
    stepFor(0.125f);
    EXPECT_FLOAT_EQ(scaleX(), 1.25f);
}

TEST_F(AnimationTest, DefaultClipLengthAndAutomaticPlay) {
    // Makes a clip that was already added the default one. It is not added a second time, so the
    // count below stays at 2.
    player->setClip(player->state("HealthLose")->clipRef());
    EXPECT_FLOAT_EQ(player->clipLength("HealthGain"), 0.5f);
    EXPECT_FLOAT_EQ(player->clipLength("Missing"), 0.0f);
    EXPECT_EQ(player->clipCount(), 2);
    player->setPlayAutomatically(true);
    // Automatic play acts on activation, and the icon has been active since the fixture built it.
    // It has to go off and on again for the setting to take effect.
    icon->setActive(false);
    icon->setActive(true);
    EXPECT_TRUE(player->isPlaying("HealthLose"));
    EXPECT_FALSE(player->play("Missing"));
    EXPECT_TRUE(world.log().contains("Animation on \"Canvas/HealthIcon\": no clip named \"Missing\""));
}

TEST_F(AnimationTest, AClonePlaysOnItsOwnTree) {
    player->play("HealthGain");
    stepFor(0.1f);
    // The copy carries over the clip time of 0.1 s and the knowledge that Ping has been called.
    // After 0.15 s more both icons are at the 0.25 s peak, and the copy has called Hit alone.
    GameObject& copy = world.instantiate(*icon, icon->transform().parent());
    copy.getComponent<CallRecorder>()->calls.clear();  // the copy took the original's record
    stepFor(0.15f);
    EXPECT_FLOAT_EQ(copy.transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(scaleX(), 1.5f);
    EXPECT_EQ(copy.getComponent<CallRecorder>()->calls, (std::vector<std::string>{"Hit 2"}));
}

TEST_F(AnimationTest, AnEventWithoutAReceiverIsAnError) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Attack";
    // The clip has no curves and no set length, and its one event lies at time 0. The first frame
    // must still deliver it, and the recorder does not take this function, so an error naming the
    // object is logged.
    clip->event(0, "ExecuteAttack");
    player->addClip(clip);
    player->play("Attack");
    stepFor(0.1f);
    EXPECT_TRUE(world.log().contains("message \"ExecuteAttack\" has no receiver on \"Canvas/HealthIcon\""));
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
