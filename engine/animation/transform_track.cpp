/*
 * Samples a keyframed track at a given time and names its enum values as text. evaluate() settles
 * incomplete tracks and times outside the keys first, then finds the two surrounding keys and
 * holds, blends or follows a curve between them.
 */
#include "engine/animation/transform_track.h"

#include <algorithm>

namespace Kelvane::Engine {

const char* toString(TrackTarget target) {
    switch (target) {
        case TrackTarget::Translation:
            return "translation";
        case TrackTarget::Rotation:
            return "rotation";
        case TrackTarget::Scale:
            return "scale";
    }
    return "translation";
}

const char* toString(Interpolation interpolation) {
    switch (interpolation) {
        case Interpolation::Step:
            return "STEP";
        case Interpolation::Linear:
            return "LINEAR";
        case Interpolation::CubicSpline:
            return "CUBICSPLINE";
    }
    return "LINEAR";
}

// Four keys need 4 values, or 12 with CubicSpline.
std::size_t TransformTrack::valuesNeeded() const {
    return interpolation == Interpolation::CubicSpline ? times.size() * 3 : times.size();
}

namespace {

Vec4 normalized(Vec4 q) {
    float len = glm::length(q);
    // A zero-length quaternion cannot be scaled to unit length, so it becomes no turn.
    return len > 0 ? q / len : Vec4(0, 0, 0, 1);
}

// The shorter way between two rotations, as glm::slerp takes it.
Vec4 slerp(Vec4 a, Vec4 b, float f) { return toVec4(glm::slerp(toQuat(a), toQuat(b), f)); }

// The value of an empty track: no move, no turn, scale 1.
Vec4 restValue(TrackTarget target) {
    if (target == TrackTarget::Scale) return Vec4(1);
    return target == TrackTarget::Rotation ? Vec4(0, 0, 0, 1) : Vec4(0);
}

}  // namespace

Vec4 TransformTrack::evaluate(float time) const {
    // A track with too few values counts as empty, which keeps the indexing below in bounds.
    if (times.empty() || values.size() < valuesNeeded()) return restValue(target);
    bool cubic = interpolation == Interpolation::CubicSpline;
    // For CubicSpline, key 2 has its value at index 7, between its tangents at 6 and 8.
    auto value = [&](std::size_t key) { return values[cubic ? key * 3 + 1 : key]; };
    if (time <= times.front()) return value(0);
    if (time >= times.back()) return value(times.size() - 1);
    // Finds the first key later than `time`. With keys at 0, 1, 1, 2 and time 1, b is 3 and a is
    // 2, so a jump takes the later value.
    std::size_t b = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    std::size_t a = b - 1;
    float span = times[b] - times[a];
    if (interpolation == Interpolation::Step || span <= 0) return value(a);
    float t = (time - times[a]) / span;
    if (interpolation == Interpolation::Linear)
        return target == TrackTarget::Rotation ? slerp(value(a), value(b), t) : value(a) + (value(b) - value(a)) * t;
    // Hermite: the out-tangent of key a and the in-tangent of key b, both
    // per second, scaled by the span.
    float t2 = t * t, t3 = t2 * t;
    Vec4 out = values[a * 3 + 2] * span, in = values[b * 3] * span;
    // Halfway, at t = 0.5, the four factors are 0.5, 0.125, 0.5 and -0.125.
    Vec4 v =
        (2 * t3 - 3 * t2 + 1) * value(a) + (t3 - 2 * t2 + t) * out + (-2 * t3 + 3 * t2) * value(b) + (t3 - t2) * in;
    return target == TrackTarget::Rotation ? normalized(v) : v;
}

}  // namespace Kelvane::Engine
