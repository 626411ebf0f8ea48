#pragma once
// A fuse for thrown items and blasts: `fuseTime` seconds of scaled time
// after the object's first frame it clones `explosion` (when set) at its own
// position and rotation and destroys its object. Without an explosion it
// only removes its object, which suits a blast that has done its work.
#include "engine/core/core.h"

namespace Kelvane {

class KLVFuse : public Engine::Component {
    KLV_COMPONENT(KLVFuse, Engine::Component)
public:
    float fuseTime = 2;
    Engine::Ref<Engine::GameObject> explosion;  // template
    float fuseTimeCount = 0;                    // seconds burnt so far
    bool isBurntOut = false;

    void onUpdate() override;

    static void describe(Engine::ClassBuilder<KLVFuse>& c);
};

}  // namespace Kelvane
