/*
 * Turns frame seconds into a clip time, the events reached and the time to pose at. advance()
 * moves time_ and lets collectEvents() append pointers into the clip, so the clip must outlive
 * their use. nextEvent_ is the first event not yet handed out, which relies on the events being
 * sorted by time.
 */
#include "engine/animation/animation_state.h"

#include <algorithm>
#include <cmath>

namespace Kelvane::Engine {

namespace {
// A frame longer than this many loops of a clip calls each event this many
// times at most and skips the rest of the loops.
constexpr int kMaxLoopsPerStep = 16;

// Replaces a null clip with an empty one, so clip_ can be dereferenced without a check, as the
// constructor does for wrapMode_.
AssetRef<AnimationClip> orEmpty(AssetRef<AnimationClip> clip) {
    return clip ? std::move(clip) : std::make_shared<AnimationClip>();
}
}  // namespace

AnimationState::AnimationState(std::string name, AssetRef<AnimationClip> clip)
    : name_(std::move(name)), clip_(orEmpty(std::move(clip))), wrapMode_(clip_->wrapMode) {}

void AnimationState::setTime(float seconds) {
    time_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    endPose_ = false;
}

float AnimationState::normalizedTime() const {
    float len = length();
    return len > 0 ? time_ / len : 0;
}

void AnimationState::rewind() {
    time_ = 0;
    nextEvent_ = 0;
    finished_ = false;
    endPose_ = false;
}

float AnimationState::poseTime() const {
    float len = length();
    // A finished Once state has time_ 0 but must still show its last pose, hence the flag.
    return endPose_ ? len : std::clamp(time_, 0.0f, len);
}

void AnimationState::collectEvents(float upTo, std::vector<const AnimationEvent*>& due) {
    const auto& events = clip_->events();
    while (nextEvent_ < events.size() && events[nextEvent_].time <= upTo) due.push_back(&events[nextEvent_++]);
}

bool AnimationState::advance(float seconds, std::vector<const AnimationEvent*>& due) {
    if (!playing_) return false;
    float len = length();
    float step = std::isfinite(seconds) && seconds > 0 ? seconds * speed_ : 0;
    float t = time_ + step;
    // Looping over length 0 would subtract nothing per pass and end in fmod by zero, so such a
    // clip is clamped instead.
    WrapMode mode = wrapMode_ == WrapMode::Loop && len <= 0 ? WrapMode::ClampForever : wrapMode_;
    switch (mode) {
        case WrapMode::Once:
            if (t >= len) {
                collectEvents(len, due);
                playing_ = false;
                finished_ = true;
                endPose_ = true;
                time_ = 0;
            } else {
                time_ = t;
                collectEvents(t, due);
            }
            break;
        case WrapMode::ClampForever:
            time_ = t;
            collectEvents(t, due);
            break;
        case WrapMode::Loop: {
            int loops = 0;
            // With length 2, time 1.5 and step 3, t goes 4.5, 2.5, 0.5: two passes are completed
            // and the third stands at 0.5.
            while (t >= len) {
                collectEvents(len, due);
                nextEvent_ = 0;  // a new pass: every event is armed again
                t -= len;
                if (++loops >= kMaxLoopsPerStep) {
                    t = std::fmod(t, len);
                    break;
                }
            }
            time_ = t;
            collectEvents(t, due);
            break;
        }
    }
    return true;
}

void AnimationState::applyPose(GameObject& root, float weight) { pose_.apply(*clip_, root, poseTime(), weight); }

}  // namespace Kelvane::Engine
