#pragma once
// An interface element's intro animation, driven in real time so it plays
// the same while the game is paused or in slow motion. Each frame it poses
// the element at its own clock; at the end of the player's default clip it
// rests on the last pose.
#include "engine/animation/animation_clip.h"
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Animation;
}

namespace Kelvane {

class KLVAnimateUI : public Engine::Component {
    KLV_COMPONENT(KLVAnimateUI, Engine::Component)
public:
    float previousTime = 0;
    float deltaTime = 0;
    Engine::AssetRef<Engine::AnimationClip> introAnimation;
    Engine::Ref<Engine::Animation> animationObject;
    float animationTime = 0;
    bool isAnimating = false;
    bool playOnEnabled = true;

    void onCreated() override;
    void onActivated() override;
    void onUpdate() override;

    void PlayAnimation();

    static void describe(Engine::ClassBuilder<KLVAnimateUI>& c);

private:
    float realTime() const;
    void pose(float seconds);
    float defaultClipLength() const;
};

}  // namespace Kelvane
