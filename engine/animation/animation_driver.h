#pragma once
// Base of the components the animation system advances each frame
// (Animation, Animator). By default they advance with scaled frame time, so
// they stand still while the game is paused; with useUnscaledTime they follow
// real time.
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace Kelvane::Engine {

class AnimationDriver : public Component {
    KLV_COMPONENT(AnimationDriver, Component)
public:
    bool useUnscaledTime() const { return useUnscaledTime_; }
    void setUseUnscaledTime(bool on) { useUnscaledTime_ = on; }

    // One frame of `seconds`: advance, pose, call the events reached.
    virtual void advance(float seconds) = 0;

    // Tells the world's AnimationSystem a player joined. Players that
    // override it call this one first.
    void onActivated() override;

    static void describe(ClassBuilder<AnimationDriver>& c);

protected:
    AnimationDriver() = default;
    AnimationDriver(const AnimationDriver&) = default;
    // Calls each event on this object, in order, while this component lives.
    void fireEvents(const std::vector<const AnimationEvent*>& due);

private:
    bool useUnscaledTime_ = false;
};

}  // namespace Kelvane::Engine
