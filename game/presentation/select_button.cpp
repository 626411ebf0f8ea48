/*
 * Passes the referenced object to the world's current event system on activation; without a
 * reference or an event system the selection is left alone.
 */
#include "game/presentation/select_button.h"

#include "engine/ui/event_system.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVSelectButton)

void KLVSelectButton::describe(ClassBuilder<KLVSelectButton>& c) {
    c.field<&KLVSelectButton::selectedButton>("selectedButton");
}

void KLVSelectButton::onActivated() {
    if (!selectedButton) return;
    if (EventSystem* events = EventSystem::current(world())) events->setSelected(selectedButton.get());
}

}  // namespace Kelvane
