/*
 * Passes each question of the interface system on to the pointer_state functions, converting a
 * touch from its neutral form into the interface's own type.
 */
#include "engine/runtime/ui_input_bridge.h"

#include "engine/runtime/pointer_state.h"

namespace Kelvane::Engine {

Vec2 UiInputBridge::pointerPosition() const { return pointerPositionOf(input_); }
bool UiInputBridge::pointerPressed() const { return primaryPressedOf(input_); }
bool UiInputBridge::pointerReleased() const { return primaryReleasedOf(input_); }
int UiInputBridge::touchCount() const { return touchCountOf(input_); }
bool UiInputBridge::submitPressed() const { return submitPressedOf(input_); }
Vec2 UiInputBridge::navigationHeld() const { return navigationHeldOf(input_); }

UiTouch UiInputBridge::touch(int index) const {
    PointerTouch t = touchOf(input_, index);
    static constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                             TouchPhase::Ended};
    // Phase 1 picks Moved; a number outside 0 to 3, such as -1 or 7, is read as Ended, which keeps
    // the index inside the table.
    return {t.id, t.position, kPhases[t.phase < 0 || t.phase > 3 ? 3 : t.phase]};
}

}  // namespace Kelvane::Engine
