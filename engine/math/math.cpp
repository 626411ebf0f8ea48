/*
 * Blends, steps and converts floats, vectors and rotations. Each call depends on its arguments
 * alone; nothing is kept between calls. The stepping functions return the target itself once it is
 * within reach, so repeated steps end exactly on it. rotateToward measures the gap with angle and
 * hands slerp the fraction of it, while toEuler undoes the Z, X, Y product built by fromEuler.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Kelvane::Engine::Math {

float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }

Vec3 moveToward(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test counts when maxDelta is negative: the first test then fails, and d / len would
    // divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float moveToward(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    float len = la + (lb - la) * t;
    // A zero vector has no direction to turn, so the blend falls back to a straight line.
    if (la == 0.0f || lb == 0.0f) return lerp(a, b, t);
    Vec3 da = a / la, db = b / lb;
    float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    float theta = std::acos(cosAngle);
    // Nearly parallel directions give a cross product too short to normalize, so the direction
    // stays and the length alone blends.
    if (theta < 1e-6f) return da * len;
    Vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {  // opposite: turn about any perpendicular axis
        // kRight serves unless da lies close to it, where the cross product would vanish; kUp
        // takes over there.
        axis = glm::cross(da, std::fabs(da.x) < 0.9f ? kRight : kUp);
    }
    axis = glm::normalize(axis);
    Quat r = glm::angleAxis(theta * t, axis);
    return (r * da) * len;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis)); }

Quat fromEuler(Vec3 e) {
    Quat qx = glm::angleAxis(e.x * kDegToRad, kRight);
    Quat qy = glm::angleAxis(e.y * kDegToRad, kUp);
    Quat qz = glm::angleAxis(e.z * kDegToRad, kForward);
    return glm::normalize(qy * qx * qz);
}

// fmod keeps the sign, so -90 becomes 270. Values within rounding of a full turn snap to 0, so
// 359.9997 gives 0.
static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f || std::fabs(r) < 0.0005f) r = 0.0f;
    return r;
}

Vec3 toEuler(Quat q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // For this product the element is -sin(x), hence the negated asin below.
    float r12 = m[2][1];
    float x, y, z;
    if (std::fabs(r12) < 0.99999f) {
        x = std::asin(-std::clamp(r12, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: fold roll into yaw
        x = r12 < 0 ? kPi / 2 : -kPi / 2;
        // With roll taken as 0, the first column is (cos y, 0, -sin y), which gives the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return kIdentity;
    Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward along up: straight up or down is a pure pitch, which takes
        // its up from the horizontal forward axis.
        Vec3 lean = z.y > 0 ? -kForward : kForward;
        // A custom up along the forward axis makes lean parallel to z as well; kUp is then
        // perpendicular.
        if (std::fabs(glm::dot(lean, z)) > 0.999f) lean = kUp;
        x = glm::cross(lean, z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float angle(Quat a, Quat b) {
    // From the relative rotation's half angle; atan2 stays exact for small
    // angles where acos of a dot product near 1 loses them.
    Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // s is the sine of the half angle and |w| its cosine. Dropping the sign of w keeps the result
    // within 180 degrees.
    float s = glm::length(Vec3(d.x, d.y, d.z));
    return 2.0f * std::atan2(s, std::fabs(d.w)) * kRadToDeg;
}

float angle(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la == 0 || lb == 0) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRadToDeg;
}

Quat rotateToward(Quat from, Quat to, float maxDegrees) {
    float total = angle(from, to);
    // With 90 degrees to go and a limit of 30, slerp gets t = 1/3.
    if (total <= maxDegrees || total == 0.0f) return to;
    return slerp(from, to, maxDegrees / total);
}

int roundToEven(double v) {
    // Independent of the floating-point rounding mode; out of range saturates.
    if (std::isnan(v)) return 0;
    // Saturating comes before the casts, since converting an out-of-range double to an integer is
    // undefined.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    double below = std::floor(v);
    double rest = v - below;
    auto whole = static_cast<long long>(below);
    // -2.5 has floor -3 and rest 0.5; -3 is odd, so it goes up to -2.
    bool up = rest > 0.5 || (rest == 0.5 && (whole & 1) != 0);
    return static_cast<int>(up ? whole + 1 : whole);
}
int roundToEven(float v) { return roundToEven(static_cast<double>(v)); }

}  // namespace Kelvane::Engine::Math
