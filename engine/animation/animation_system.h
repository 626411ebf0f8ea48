#pragma once
// Advances every active Animation and Animator once per frame, in the
// afterUpdate phase, in scene order. Add it before the interface system so
// the interface lays out what was posed.
#include "engine/core/world.h"

namespace Kelvane::Engine {

class AnimationSystem : public WorldSystem {
public:
    void afterUpdate(World& world) override;
};

}  // namespace Kelvane::Engine
