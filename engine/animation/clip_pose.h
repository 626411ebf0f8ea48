#pragma once
// Writes a clip's pose onto an object tree. Targets are found by path the
// first time they are needed and kept; a target that is destroyed is looked
// up again.
#include <vector>

#include "engine/core/ref.h"

namespace Kelvane::Engine {

class AnimationClip;
class GameObject;
class Transform;

class ClipPose {
public:
    void apply(const AnimationClip& clip, GameObject& root, float time);
    void forget() { targets_.clear(); }

private:
    const AnimationClip* boundTo_ = nullptr;
    const GameObject* root_ = nullptr;
    std::vector<Ref<Transform>> targets_;  // per binding of the clip
};

// Applies one binding at `time` on `target`.
void applyBinding(const AnimationClip& clip, int binding, GameObject& target, float time);

}  // namespace Kelvane::Engine
