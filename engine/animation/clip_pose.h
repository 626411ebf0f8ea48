#pragma once
// Writes a clip's pose onto an object tree. Targets are found by path the
// first time they are needed and kept; a target that is destroyed is looked
// up again.
//
// With a weight below 1 the pose is blended into what the objects hold: each
// value moves that fraction of the way from its current value to the clip's
// (rotations spherically). Applying one clip fully and then another with
// weight w gives the cross-fade (1 − w) · first + w · second.
#include <vector>

#include "engine/core/ref.h"

namespace Kelvane::Engine {

class AnimationClip;
struct TransformTrack;
class GameObject;
class Transform;

class ClipPose {
public:
    void apply(const AnimationClip& clip, GameObject& root, float time, float weight = 1);
    void forget() {
        targets_.clear();
        trackTargets_.clear();
    }

private:
    const AnimationClip* boundTo_ = nullptr;
    const GameObject* root_ = nullptr;
    std::vector<Ref<Transform>> targets_;       // per binding of the clip
    std::vector<Ref<Transform>> trackTargets_;  // per transform track
};

// Applies one binding, or one transform track, at `time` on `target`.
void applyBinding(const AnimationClip& clip, int binding, GameObject& target, float time, float weight = 1);
void applyTrack(const TransformTrack& track, Transform& target, float time, float weight = 1);

}  // namespace Kelvane::Engine
