#pragma once
// World conventions: left-handed, +X right, +Y up, +Z forward. Euler angles are
// degrees applied Z, then X, then Y (yaw outermost); a positive X pitches the
// forward axis down, a positive Y turns it right.
#include "engine/math/types.h"

namespace Kelvane::Engine::Math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kRight{1, 0, 0};

float distance(Vec3 a, Vec3 b);
float clamp01(float t);
float lerp(float a, float b, float t);  // t clamped to 0..1
Vec3 lerp(Vec3 a, Vec3 b, float t);     // t clamped to 0..1

// Moves toward the target by at most maxDelta; never overshoots.
Vec3 moveToward(Vec3 current, Vec3 target, float maxDelta);
float moveToward(float current, float target, float maxDelta);

// Treats both as vectors from the origin: the direction turns by the fraction
// t (clamped 0..1) of the angle between them, the length blends linearly.
Vec3 slerp(Vec3 a, Vec3 b, float t);

Quat slerp(Quat a, Quat b, float t);  // t clamped to 0..1, shortest path
Quat fromEuler(Vec3 degrees);
Vec3 toEuler(Quat q);  // each angle in [0, 360)
Quat angleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+Z) is `forward` and whose up leans toward `up`.
// A zero forward gives the identity; a forward straight along world up or
// down gives a pure pitch (euler (270, 0, 0) or (90, 0, 0)).
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Turns from toward `to` by at most maxDegrees.
Quat rotateToward(Quat from, Quat to, float maxDegrees);
// Angle in degrees between two rotations, 0..180.
float angle(Quat a, Quat b);
// Angle in degrees between two vectors, 0..180.
float angle(Vec3 a, Vec3 b);

// Nearest whole number, exact halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -1.5 -> -2). Beyond the int range it saturates; NaN gives 0.
int roundToEven(float v);
int roundToEven(double v);

}  // namespace Kelvane::Engine::Math
