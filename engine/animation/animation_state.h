#pragma once
// The playback of one clip on a player: its time, speed, wrap mode and
// whether it is playing, and which of the clip's events have been called in
// the current pass.
//
// Advancing by a frame moves the time on and calls every event the step
// reaches (time <= the new time) that has not been called in this pass, in
// time order, also several in one step. A pass ends when the clip is played
// again from the start or loops: only then are events called again. Setting
// the time never calls or re-arms events; events the jump stepped over are
// called at the next advance.
//
// At the end of a clip: Once stops playing on the last pose and rewinds the
// time to 0; Loop wraps around; ClampForever keeps playing on the last pose.
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_pose.h"
#include "engine/core/asset.h"

namespace Kelvane::Engine {

class AnimationState {
public:
    AnimationState(std::string name, AssetRef<AnimationClip> clip);

    const std::string& name() const { return name_; }
    const AnimationClip& clip() const { return *clip_; }
    const AssetRef<AnimationClip>& clipRef() const { return clip_; }
    float length() const { return clip_->length(); }

    float time() const { return time_; }
    void setTime(float seconds);
    float normalizedTime() const;
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

    bool playing() const { return playing_; }
    void setPlaying(bool on) { playing_ = on; }
    // Time 0, every event armed again.
    void rewind();
    // Whether a Once clip has run to its end since it was last started.
    bool finished() const { return finished_; }

    // Moves the time on by `seconds` (times the speed) and appends the events
    // it reaches to `due`. Stops a Once state at its end. True when the state
    // was playing, so its pose is to be applied.
    bool advance(float seconds, std::vector<const AnimationEvent*>& due);
    // The time the pose is taken at: within 0..length.
    float poseTime() const;
    // Blends the pose in with `weight` below 1 (see clip_pose.h).
    void applyPose(GameObject& root, float weight = 1);
    // Drops the objects the pose was bound to (a copy binds to its own tree).
    void forgetTargets() { pose_.forget(); }

private:
    void collectEvents(float upTo, std::vector<const AnimationEvent*>& due);

    std::string name_;
    AssetRef<AnimationClip> clip_;
    ClipPose pose_;
    float time_ = 0;
    float speed_ = 1;
    WrapMode wrapMode_;
    bool playing_ = false;
    bool finished_ = false;
    bool endPose_ = false;  // stopped at the end: the pose is the last one
    std::size_t nextEvent_ = 0;
};

}  // namespace Kelvane::Engine
