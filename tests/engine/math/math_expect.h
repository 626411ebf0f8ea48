/*
 * Gives the math tests assertions that tolerate rounding and print the values involved when they
 * fail. The printers teach GoogleTest to write vectors and quaternions, and the comparison
 * functions use them to build their failure messages. They return an AssertionResult, so they
 * belong inside EXPECT_TRUE.
 */
#pragma once
// Comparisons of vectors and rotations for tests, with readable failures.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/math.h"

namespace glm {
// Has to live in namespace glm, because GoogleTest finds PrintTo through the namespace of the
// argument's type.
template <length_t L, typename T, qualifier Q>
void PrintTo(const vec<L, T, Q>& v, std::ostream* os) {
    *os << "(";
    for (length_t i = 0; i < L; ++i) *os << (i ? ", " : "") << v[i];
    *os << ")";
}
template <typename T, qualifier Q>
void PrintTo(const qua<T, Q>& q, std::ostream* os) {
    *os << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
}  // namespace glm

namespace Kelvane::Engine::Testing {

// The tolerance bounds the length of the whole difference, not each component. A NaN fails, since
// its comparison is false.
inline ::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// Two rotations are the same when they turn every vector alike (q and -q).
inline ::testing::AssertionResult sameRotation(Quat actual, Quat expected, float toleranceDegrees = 0.01f) {
    float degrees = Math::angle(actual, expected);
    if (degrees <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << degrees << " degrees: got "
                                         << ::testing::PrintToString(actual) << ", expected "
                                         << ::testing::PrintToString(expected);
}

// Euler angles compare modulo 360.
inline ::testing::AssertionResult sameAngles(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        // Whole turns drop out here: -45 against 315 differs by 360, which leaves 0. The next line
        // covers the other side of the wrap, where 359.9995 against 0 is only 0.0005 apart.
        float d = std::fmod(std::fabs(actual[i] - expected[i]), 360.0f);
        if (std::min(d, 360.0f - d) > tolerance)
            return ::testing::AssertionFailure()
                   << "got " << ::testing::PrintToString(actual) << ", expected " << ::testing::PrintToString(expected);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Kelvane::Engine::Testing
