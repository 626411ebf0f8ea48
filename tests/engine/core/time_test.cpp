// Frame time: scaled and unscaled, the clamp on the longest step, real time.
#include <cmath>

#include "engine/core/frame_driver.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include <gtest/gtest.h>

namespace Kelvane::Engine {
namespace {

TEST(TimeTest, ScaledFrameTimeIsUnscaledTimesTheScaleAndTheScaledClockFollows) {
    Time t;
    t.advance(0.02);
    t.setTimeScale(0.5f);
    // Half of this step reaches the scaled clock: 0.02 + 0.01 = 0.03, against 0.04 unscaled. The
    // scale holds for steps made after it is set, not for those before.
    t.advance(0.02);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.02f);
    EXPECT_NEAR(t.time(), 0.03, 1e-9);
    EXPECT_NEAR(t.unscaledTime(), 0.04, 1e-9);
    // A scale of zero stops the scaled clock, but the frame still counts.
    t.setTimeScale(0);
    t.advance(0.02);
    EXPECT_EQ(t.deltaTime(), 0.0f);
    EXPECT_NEAR(t.time(), 0.03, 1e-9);
    EXPECT_EQ(t.frameCount(), 3u);
}

TEST(TimeTest, LongestStepIsClampedButRealTimeKeepsTheWholeStep) {
    Time t;
    EXPECT_NEAR(t.maximumDeltaTime(), 1.0f / 3.0f, 1e-6);
    t.setMaximumDeltaTime(0.1f);
    t.advance(2.0);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.1f);
    EXPECT_NEAR(t.time(), 0.1, 1e-7);
    EXPECT_NEAR(t.unscaledTime(), 0.1, 1e-7);
    EXPECT_NEAR(t.realtimeSinceStartup(), 2.0, 1e-9);
}

TEST(TimeTest, BadStepsAndScalesAreTreatedAsNothing) {
    Time t;
    // A bad step still counts as a frame but adds nothing to the clocks, real time included.
    for (double bad : {-1.0, double(NAN), double(INFINITY), double(-INFINITY)}) t.advance(bad);
    EXPECT_EQ(t.frameCount(), 4u);
    EXPECT_EQ(t.time(), 0.0);
    EXPECT_EQ(t.unscaledTime(), 0.0);
    EXPECT_EQ(t.realtimeSinceStartup(), 0.0);
    for (float bad : {-2.0f, NAN}) {
        t.setTimeScale(bad);
        EXPECT_EQ(t.timeScale(), 0.0f);
    }
}

TEST(TimeTest, ScaledClockSumsExactlyTheReportedFrameTimes) {
    World world;
    FrameDriver frames(world, 1.0 / 60);
    double sum = 0;
    for (int i = 0; i < 600; ++i) {
        frames.step();
        sum += world.time().deltaTime();
    }
    // Compared without tolerance: the clock must add the very values deltaTime() reports, in the
    // same order, or rounding would set the two apart.
    EXPECT_EQ(world.time().time(), sum);
}

TEST(FrameDriverTest, StepsCountsAndConditions) {
    World world;
    FrameDriver frames(world, 0.05);
    frames.run(3);
    EXPECT_EQ(world.time().frameCount(), 3u);
    EXPECT_TRUE(frames.runUntil([&] { return world.time().frameCount() == 10; }, 100));
    EXPECT_EQ(world.time().frameCount(), 10u);
    // A condition that never holds uses up all 5 steps, 10 + 5 = 15, and gives false.
    EXPECT_FALSE(frames.runUntil([] { return false; }, 5));
    EXPECT_EQ(world.time().frameCount(), 15u);
    // One second at 0.05 a step is 20 steps: 15 + 20 = 35, and 35 times 0.05 is 1.75 seconds in
    // all.
    frames.runSeconds(1.0);
    EXPECT_EQ(world.time().frameCount(), 35u);
    EXPECT_NEAR(world.time().unscaledTime(), 1.75, 1e-6);
}

}  // namespace
}  // namespace Kelvane::Engine
