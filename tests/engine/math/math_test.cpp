// The world conventions with worked numbers: euler order and signs, look
// rotations, interpolation, turning and rounding.
#include <climits>
#include <cmath>

#include "tests/engine/math/math_expect.h"

namespace Kelvane::Engine::Testing {
namespace {

using namespace Math;
// About 0.7071, the size of both components of a unit vector halfway between two axes.
const float kHalfRoot2 = std::sqrt(0.5f);

// Angles in degrees, followed by where that rotation must take the forward, right and up axes.
struct EulerAxes {
    Vec3 euler;
    Vec3 forward, right, up;
};
class EulerConvention : public ::testing::TestWithParam<EulerAxes> {};

TEST_P(EulerConvention, TurnsTheAxesAsTheWorldConventionSays) {
    Quat q = fromEuler(GetParam().euler);
    EXPECT_TRUE(near(q * kForward, GetParam().forward));
    EXPECT_TRUE(near(q * kRight, GetParam().right));
    EXPECT_TRUE(near(q * kUp, GetParam().up));
}
// In the last row, roll lifts the right axis to (0, 1, 0) and the pitch then tips it to (0, 0, 1).
// With the order swapped it would end up elsewhere.
INSTANTIATE_TEST_SUITE_P(Worked, EulerConvention,
                         ::testing::Values(
                             // Positive X pitches forward down.
                             EulerAxes{{30, 0, 0}, {0, -0.5f, 0.8660254f}, {1, 0, 0}, {0, 0.8660254f, 0.5f}},
                             // Positive Y turns right.
                             EulerAxes{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                             EulerAxes{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                             // Yaw is outermost: the pitched forward is then turned right.
                             EulerAxes{{30, 90, 0}, {0.8660254f, -0.5f, 0}, {0, 0, -1}, {0.5f, 0.8660254f, 0}},
                             // Roll comes first: the rolled right axis is then pitched.
                             EulerAxes{{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}}));

class EulerRoundTrip : public ::testing::TestWithParam<Vec3> {};

// Results must lie from 0 up to but not including 360, so -45 comes back as 315. The pitches in
// the list stay short of 90 either way, where yaw and roll can still be told apart.
TEST_P(EulerRoundTrip, AnglesComeBackModulo360) {
    EXPECT_TRUE(sameAngles(toEuler(fromEuler(GetParam())), GetParam(), 2e-3f));
    Vec3 back = toEuler(fromEuler(GetParam()));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
}
INSTANTIATE_TEST_SUITE_P(Worked, EulerRoundTrip,
                         ::testing::Values(Vec3(0, 0, 0), Vec3(30, 0, 0), Vec3(0, 90, 0), Vec3(10, 20, 30),
                                           Vec3(-45, 170, -10), Vec3(89, 0, 0), Vec3(0, 359, 0), Vec3(45, 45, 45),
                                           Vec3(-89.5f, 12, 0), Vec3(5, -120, 200)));

// At a pitch of 90 or -90, yaw and roll turn about the same line, so many sets of angles describe
// one rotation. The test therefore compares rotations, not angles.
TEST(MathTest, StraightUpOrDownKeepsTheRotation) {
    for (Vec3 e : {Vec3(90, 30, 0), Vec3(-90, 0, 45), Vec3(90, 10, 20)}) {
        Quat q = fromEuler(e);
        EXPECT_TRUE(sameRotation(fromEuler(toEuler(q)), q, 0.05f)) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(MathTest, LookRotationFacesForwardWithWorldUp) {
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({1, 0, 0})), {0, 90, 0}));
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, 0, -3})), {0, 180, 0}));
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, -1, 1})), {45, 0, 0}));
    // With up pointing along +X, the roll is -90, which reads as 270.
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, 0, 1}, {1, 0, 0})), {0, 0, 270}));
    // A zero vector has no direction to face, so the result is the identity.
    EXPECT_TRUE(sameRotation(lookRotation({0, 0, 0}), kIdentity));
    // Straight up or down: a pure pitch.
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, 2, 0})), {270, 0, 0}));
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, -2, 0})), {90, 0, 0}));
    Vec3 f = glm::normalize(Vec3(3, -1, 2));
    EXPECT_TRUE(near(lookRotation(f) * kForward, f));
    EXPECT_NEAR((lookRotation(f) * kRight).y, 0.0f, 1e-6f);  // no roll
}

TEST(MathTest, DistanceAndMoveTowardNeverOvershoot) {
    EXPECT_FLOAT_EQ(distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_TRUE(near(moveToward({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_EQ(moveToward(Vec3(1, 1, 1), Vec3(1.5f, 1, 1), 3), Vec3(1.5f, 1, 1));
    // Start and target coincide, so there is no direction to normalise; the result must be the
    // point itself.
    EXPECT_EQ(moveToward(Vec3(2, 2, 2), Vec3(2, 2, 2), 1), Vec3(2, 2, 2));
    Vec3 at{0, 0, 0};
    // Three steps reach 0.9 and the fourth is cut short at 1. The rest must stay there exactly,
    // which is why the check below allows no tolerance.
    for (int i = 0; i < 7; ++i) at = moveToward(at, {0, 0, 1}, 0.3f);
    EXPECT_EQ(at, Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(moveToward(5.0f, 2.0f, 1.5f), 3.5f);
    EXPECT_FLOAT_EQ(moveToward(5.0f, 2.0f, 10.0f), 2.0f);
}

TEST(MathTest, VectorSlerpTurnsTheDirectionAndBlendsTheLength) {
    // Halfway between lengths 2 and 4 is 3, and halfway through the right angle is 45 degrees.
    Vec3 half = slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
    EXPECT_NEAR(glm::length(half), 3.0f, 1e-5f);
    EXPECT_TRUE(near(half, Vec3(3 * kHalfRoot2, 0, 3 * kHalfRoot2)));
    Vec3 third = slerp({2, 0, 0}, {0, 0, 4}, 1.0f / 3);
    EXPECT_NEAR(angle(third, {1, 0, 0}), 30.0f, 1e-3f);
    EXPECT_NEAR(glm::length(third), 2.0f + 2.0f / 3, 1e-5f);
    EXPECT_TRUE(near(slerp({2, 0, 0}, {0, 0, 4}, 0), {2, 0, 0}));
    EXPECT_TRUE(near(slerp({2, 0, 0}, {0, 0, 4}, 7), {0, 0, 4}));
    // Opposite vectors leave the plane of the turn open, so only the blended length of 2 and the
    // right angle to the start are checked.
    Vec3 opposite = slerp({1, 0, 0}, {-3, 0, 0}, 0.5f);
    EXPECT_NEAR(glm::length(opposite), 2.0f, 1e-5f);
    EXPECT_NEAR(angle(opposite, {1, 0, 0}), 90.0f, 1e-3f);
    // A zero start has no direction, so the result takes the target's: a quarter of length 4 gives
    // 1.
    EXPECT_TRUE(near(slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0}));
}

TEST(MathTest, RotationSlerpRotateTowardAndAngle) {
    Quat a = fromEuler({0, 30, 0}), b = fromEuler({0, 90, 0});
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), fromEuler({0, 60, 0})));
    EXPECT_TRUE(sameRotation(slerp(a, -b, 0.5f), fromEuler({0, 60, 0})));  // the short way round
    EXPECT_NEAR(angle(a, b), 60.0f, 1e-3f);
    EXPECT_NEAR(angle(b, -b), 0.0f, 1e-3f);
    EXPECT_NEAR(angle(kIdentity, fromEuler({180, 0, 0})), 180.0f, 1e-3f);
    // Guards precision for small turns. The cosine of half this angle is within about 1e-7 of 1,
    // where a float has too few steps left for a plain arc cosine to meet the tolerance.
    EXPECT_NEAR(angle(kIdentity, fromEuler({0, 0.05f, 0})), 0.05f, 1e-3f);
    EXPECT_TRUE(sameRotation(rotateToward(a, b, 20), fromEuler({0, 50, 0})));
    EXPECT_TRUE(sameRotation(rotateToward(a, b, 100), b));
    Quat at = a;
    // Six steps of 10 degrees cover the 60 between them, and the seventh must change nothing. The
    // exact comparison requires the target itself on arrival.
    for (int i = 0; i < 7; ++i) at = rotateToward(at, b, 10);
    EXPECT_EQ(at, b);
    // The axis has length 2, so it must be normalised to give a plain 90 degree turn.
    EXPECT_TRUE(sameRotation(angleAxis(90, {0, 2, 0}), b));
}

// Values beyond the range of int clamp to its limits and NaN gives 0, since converting them
// directly would be undefined in C++. The exact halves are representable in float as well, so both
// overloads must agree.
TEST(MathTest, RoundToEvenTakesExactHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int rounded;
    };
    for (Case c :
         {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
          Case{2.49, 2}, Case{2.51, 3}, Case{-7.6, -8}, Case{1e10, INT_MAX}, Case{-1e10, INT_MIN}, Case{NAN, 0}}) {
        EXPECT_EQ(roundToEven(c.value), c.rounded) << c.value;
        EXPECT_EQ(roundToEven(static_cast<float>(c.value)), c.rounded) << c.value;
    }
}

// Fractions outside 0 to 1 give the nearer end: -1 yields the start and 3 yields the target.
TEST(MathTest, LerpClampsTheFraction) {
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_TRUE(near(lerp(Vec3(0), Vec3(2, 4, 6), 3.0f), {2, 4, 6}));
}

}  // namespace
}  // namespace Kelvane::Engine::Testing
