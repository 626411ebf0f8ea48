#include "engine/animation/animation_system.h"

#include "engine/animation/animation_driver.h"

namespace Kelvane::Engine {

namespace {
void advanceOne(AnimationDriver* d, float scaled, float unscaled) {
    if (!d || !d->isActiveAndEnabled()) return;
    d->advance(d->useUnscaledTime() ? unscaled : scaled);
}
}  // namespace

void AnimationSystem::driverActivated(AnimationDriver& driver) { drivers_.join(driver); }

void AnimationSystem::afterUpdate(World& world) {
    if (world.service<AnimationSystem>() == this)
        advanceKept(world);
    else
        advanceScanned(world);
}

void AnimationSystem::advanceKept(World& world) {
    drivers_.update(world);
    float scaled = world.time().deltaTime();
    float unscaled = world.time().unscaledDeltaTime();
    // By index: an event may destroy players (at() then reads null) or
    // activate new ones (they join at the next update, so next frame).
    for (std::size_t i = 0; i < drivers_.size(); ++i) advanceOne(drivers_.at(i), scaled, unscaled);
}

void AnimationSystem::advanceScanned(World& world) {
    // References, not pointers: an animation event may destroy or create
    // objects while the list is walked.
    std::vector<Ref<AnimationDriver>> drivers;
    for (AnimationDriver* d : world.findObjectsOfType<AnimationDriver>()) drivers.emplace_back(d);
    float scaled = world.time().deltaTime();
    float unscaled = world.time().unscaledDeltaTime();
    for (const Ref<AnimationDriver>& ref : drivers) advanceOne(ref.get(), scaled, unscaled);
}

}  // namespace Kelvane::Engine
