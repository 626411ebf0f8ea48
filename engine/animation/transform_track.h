#pragma once
// A keyframed track on one placement value of an object found by path
// below the animated object: its local translation, rotation (a unit
// quaternion) or scale. Keys hold whole values, so a rotation blends as a
// rotation (spherical interpolation) rather than angle by angle. Tracks come
// from model files; see engine/model.
//
// Interpolation: Step holds each key's value until the next key; Linear
// blends (rotations spherically); CubicSpline follows a Hermite curve
// through the keys with an in- and an out-tangent per key (rotations are
// normalised afterwards). Before the first key a track holds the first
// value, after the last key the last.
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace Kelvane::Engine {

enum class TrackTarget { Translation, Rotation, Scale };
enum class Interpolation { Step, Linear, CubicSpline };
const char* toString(TrackTarget target);
const char* toString(Interpolation interpolation);

struct TransformTrack {
    std::string path;
    TrackTarget target = TrackTarget::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // rising; equal times make a jump
    // One value per key, or three for CubicSpline (in-tangent, value,
    // out-tangent). Translation and scale use x, y, z; a rotation is a
    // quaternion with w in the fourth component.
    std::vector<Vec4> values;

    // The number of values `times` needs with this interpolation.
    std::size_t valuesNeeded() const;
    Vec4 evaluate(float time) const;
    float endTime() const { return times.empty() ? 0 : times.back(); }
};

inline Quat toQuat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }
inline Vec4 toVec4(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }

}  // namespace Kelvane::Engine
