#include "engine/animation/animation_driver.h"

#include "engine/animation/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(AnimationDriver)

void AnimationDriver::describe(ClassBuilder<AnimationDriver>& c) {
    c.field<&AnimationDriver::useUnscaledTime_>("useUnscaledTime");
}

void AnimationDriver::onActivated() {
    if (AnimationSystem* system = world().service<AnimationSystem>()) system->driverActivated(*this);
}

void AnimationDriver::fireEvents(const std::vector<const AnimationEvent*>& due) {
    GameObject& object = gameObject();
    for (const AnimationEvent* e : due) {
        // A handler may switch the object off or destroy it: later events of
        // the step are then dropped.
        if (object.destroyPending() || !isActiveAndEnabled()) return;
        object.sendMessage(e->name, e->argument.toMessage(), SendMode::RequireReceiver);
    }
}

}  // namespace Kelvane::Engine
