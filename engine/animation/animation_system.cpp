#include "engine/animation/animation_system.h"

#include "engine/animation/animation_driver.h"

namespace Kelvane::Engine {

void AnimationSystem::afterUpdate(World& world) {
    // References, not pointers: an animation event may destroy or create
    // objects while the list is walked.
    std::vector<Ref<AnimationDriver>> drivers;
    for (AnimationDriver* d : world.findObjectsOfType<AnimationDriver>()) drivers.emplace_back(d);
    float scaled = world.time().deltaTime();
    float unscaled = world.time().unscaledDeltaTime();
    for (const Ref<AnimationDriver>& ref : drivers) {
        AnimationDriver* d = ref.get();
        if (!d || !d->isActiveAndEnabled()) continue;
        d->advance(d->useUnscaledTime() ? unscaled : scaled);
    }
}

}  // namespace Kelvane::Engine
