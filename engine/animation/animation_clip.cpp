/*
 * Builds a clip from checked curves, events and transform tracks, and evaluates curves at a time.
 * Each add method validates its whole input before it changes a member, so a rejected call leaves
 * the clip as it was. An accepted one also raises the last key time, from which the length is
 * derived when none is set. Curves are further grouped by object path and property group, so that
 * a pose can write, say, a whole colour at once. The chained curve and event builders go through
 * the same checks but throw instead of returning false.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/animation/clip_pose.h"
#include "engine/core/game_object.h"

namespace Kelvane::Engine {

const char* toString(WrapMode mode) {
    switch (mode) {
        case WrapMode::Once:
            return "Once";
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::ClampForever:
            return "ClampForever";
    }
    return "Once";
}

// Keys must be sorted by time. With keys (0, 0) and (2, 10), time 0.5 gives 0 + 10 * (0.5 / 2) =
// 2.5.
float AnimationCurve::evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after the time, so at a jump between two equal times the later
    // key's value is the starting point. The early returns above ensure that a key exists on both
    // sides.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

float AnimationCurve::evaluateStep(float time) const {
    if (keys.empty()) return 0;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    return next == keys.begin() ? keys.front().value : (next - 1)->value;
}

// An explicit length of 0 counts as set; only a negative one falls back to the last key or event.
float AnimationClip::length() const { return length_ >= 0 ? length_ : lastKey_; }

bool AnimationClip::addCurve(std::string objectPath, AnimatedProperty property, std::vector<Keyframe> keys,
                             std::string& error) {
    if (keys.empty()) {
        error = "a curve needs at least one key";
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Keyframe& k = keys[i];
        if (!std::isfinite(k.time) || k.time < 0) {
            error = "key " + std::to_string(i) + ": time must be a number at or above 0";
            return false;
        }
        if (!std::isfinite(k.value)) {
            error = "key " + std::to_string(i) + ": value must be a finite number";
            return false;
        }
        if (i > 0 && k.time < keys[i - 1].time) {
            error = "key " + std::to_string(i) + ": times must not go down (" + std::to_string(keys[i - 1].time) +
                    " then " + std::to_string(k.time) + ")";
            return false;
        }
    }
    // One curve per path and property, because a second would take over the first one's slot in
    // the binding.
    for (const AnimationCurve& c : curves_) {
        if (c.path == objectPath && c.property == property) {
            error = "a second curve for property " + std::string(animatedPropertyName(property)) + " of path \"" +
                    objectPath + "\"";
            return false;
        }
    }
    // The keys are sorted, so the last one is the latest; it has to be read before the keys are
    // moved away.
    lastKey_ = std::max(lastKey_, keys.back().time);
    curves_.push_back({std::move(objectPath), property, std::move(keys)});
    // Binding reads the stored curve by its index, so it must follow the push.
    bindCurve(static_cast<int>(curves_.size() - 1));
    return true;
}

// Stores indices, not pointers, since the curve vector may reallocate as it grows. If the third
// curve is color.g of "Icon", index 2 goes into slot 1 of the Icon colour binding; slots without a
// curve stay at -1.
void AnimationClip::bindCurve(int index) {
    const AnimationCurve& c = curves_[static_cast<std::size_t>(index)];
    PropertyGroup group = groupOf(c.property);
    auto found = std::find_if(bindings_.begin(), bindings_.end(),
                              [&](const Binding& b) { return b.path == c.path && b.group == group; });
    if (found == bindings_.end()) {
        bindings_.push_back({c.path, group});
        found = bindings_.end() - 1;
    }
    found->curves[componentOf(c.property)] = index;
}

bool AnimationClip::addEvent(float time, std::string function, EventArgument argument, std::string& error) {
    if (!std::isfinite(time) || time < 0) {
        error = "event time must be a number at or above 0";
        return false;
    }
    if (function.empty()) {
        error = "an event needs a function name";
        return false;
    }
    AnimationEvent e{time, std::move(function), std::move(argument), Name()};
    // Taken from the event's own string, because the parameter has been moved from by now.
    e.name = Name(e.function);
    // After every event at the same time, so authored order is kept.
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    lastKey_ = std::max(lastKey_, time);
    events_.insert(at, std::move(e));
    return true;
}

AnimationClip& AnimationClip::curve(std::string objectPath, AnimatedProperty property, std::vector<Keyframe> keys) {
    std::string error;
    if (!addCurve(std::move(objectPath), property, std::move(keys), error))
        throw std::invalid_argument("animation clip \"" + name + "\": " + error);
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string function, EventArgument argument) {
    std::string error;
    if (!addEvent(time, std::move(function), std::move(argument), error))
        throw std::invalid_argument("animation clip \"" + name + "\": " + error);
    return *this;
}

// The time check also covers the first key, which has no predecessor to compare with. The number
// of values needed depends on the interpolation, so it is asked of the track rather than assumed
// equal to the number of keys.
bool AnimationClip::addTrack(TransformTrack track, std::string& error) {
    if (track.times.empty()) {
        error = "a track needs at least one key";
        return false;
    }
    for (std::size_t i = 0; i < track.times.size(); ++i) {
        float t = track.times[i];
        if (!std::isfinite(t) || t < 0 || (i > 0 && t < track.times[i - 1])) {
            error = "key " + std::to_string(i) + ": times must be numbers at or above 0 that never go down";
            return false;
        }
    }
    if (track.values.size() != track.valuesNeeded()) {
        error = std::to_string(track.times.size()) + " keys need " + std::to_string(track.valuesNeeded()) +
                " values with " + toString(track.interpolation) + " interpolation, not " +
                std::to_string(track.values.size());
        return false;
    }
    for (const Vec4& v : track.values) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) {
            error = "track values must be finite numbers";
            return false;
        }
    }
    // Read before the track is moved into the list.
    lastKey_ = std::max(lastKey_, track.endTime());
    tracks_.push_back(std::move(track));
    return true;
}

// The pose object lives for this call only, so nothing bound to the tree is kept between calls.
// The clamp needs an upper bound of at least 0, which holds because the last key time starts at 0
// and only rises, and a negative explicit length is ignored.
void AnimationClip::sample(GameObject& root, float time) const {
    ClipPose pose;
    pose.apply(*this, root, std::clamp(time, 0.0f, length()));
}

}  // namespace Kelvane::Engine
