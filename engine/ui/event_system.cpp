/*
 * Answers which event system is current and whether the pointer is over the interface by asking
 * the world's UiSystem. When that service is not installed, the current one is found by scanning
 * the scene's objects instead.
 */
#include "engine/ui/event_system.h"

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(EventSystem)

void EventSystem::describe(ClassBuilder<EventSystem>& c) { c.field<&EventSystem::firstSelected_>("firstSelected"); }

EventSystem* EventSystem::current(const World& world) {
    if (UiSystem* ui = world.service<UiSystem>()) return ui->registry().firstEventSystem(world);
    for (EventSystem* e : world.findObjectsOfType<EventSystem>())
        if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

bool EventSystem::isPointerOverInterface() const {
    const UiSystem* ui = world().service<UiSystem>();
    // Without the service the answer is plain false, not an error.
    return ui && ui->isPointerOverInterface(world());
}

void EventSystem::onActivated() {
    if (UiSystem* ui = world().service<UiSystem>()) ui->registry().eventSystemActivated(*this);
    if (!selected_) selected_ = firstSelected_;
}

}  // namespace Kelvane::Engine
