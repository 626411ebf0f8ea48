#pragma once
// A decal left where a shot struck: before its first frame it takes a random
// roll about its own forward axis (replacing its local rotation) and a random
// size, then ScaleOut waits scaleOutDelay scaled seconds and shrinks it
// toward nothing. It never removes its object; whatever owns the decal does.
#include "engine/core/core.h"

namespace Kelvane {

class KLVBulletHole : public Engine::Component {
    KLV_COMPONENT(KLVBulletHole, Engine::Component)
public:
    Engine::Ref<Engine::Transform> thisTransform;
    Engine::Vec2 rotationRange{0, 360};  // degrees of roll
    Engine::Vec2 scaleRange{0.9f, 1.1f};
    float scaleOutDelay = 8;
    float scaleOutSpeed = 5;

    void onStart() override;

    // Timed routine: the wait, then the shrinking, until the x scale is 0.
    Engine::Routine ScaleOut();

    static void describe(Engine::ClassBuilder<KLVBulletHole>& c);
};

}  // namespace Kelvane
