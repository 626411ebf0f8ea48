/*
 * Answers the interface's questions about pointer, touches, confirm and navigation by asking the
 * Input service afresh on each call; nothing is kept here between calls.
 */
#include "engine/runtime/pointer_state.h"

#include "engine/input/input.h"

namespace Kelvane::Engine {

Vec2 pointerPositionOf(const Input& input) { return input.pointerPosition(); }
bool primaryPressedOf(const Input& input) { return input.mouseButtonPressed(0); }
bool primaryReleasedOf(const Input& input) { return input.mouseButtonReleased(0); }
int touchCountOf(const Input& input) { return input.touchCount(); }

PointerTouch touchOf(const Input& input, int index) {
    const Touch& t = input.touch(index);
    // The phase travels as a plain int, which UiInputBridge::touch uses as a table index, so the
    // numeric order of the phases matters.
    return {t.id, t.position, static_cast<int>(t.phase)};
}

// Asking hasInput first makes an input map without "Submit" read as not pressed.
bool submitPressedOf(const Input& input) { return input.hasInput("Submit") && input.buttonPressed("Submit"); }

namespace {

constexpr float kStickPush = 0.5f;

// +1, -1 or 0 for one axis from its two keys, every pad's d-pad buttons and
// every pad's stick axis.
float heldAxis(const Input& input, Key plus, Key minus, PadButton padPlus, PadButton padMinus, PadAxis stick) {
    // A key tapped within one frame counts in that frame.
    bool up = input.keyHeld(plus) || input.keyPressed(plus);
    bool down = input.keyHeld(minus) || input.keyPressed(minus);
    for (int pad = 0; pad < kMaxPads; ++pad) {
        up = up || input.padButtonHeld(pad, padPlus) || input.padAxisValue(pad, stick) >= kStickPush;
        down = down || input.padButtonHeld(pad, padMinus) || input.padAxisValue(pad, stick) <= -kStickPush;
    }
    // Opposite directions cancel: the plus key held with a stick at -0.7 gives 1 - 1 = 0. Several
    // devices pushing the same way still give 1, because the sources are joined with "or" rather
    // than summed.
    return static_cast<float>(up) - static_cast<float>(down);
}

}  // namespace

Vec2 navigationHeldOf(const Input& input) {
    return {heldAxis(input, Key::Right, Key::Left, PadButton::DpadRight, PadButton::DpadLeft, PadAxis::LeftX),
            heldAxis(input, Key::Up, Key::Down, PadButton::DpadUp, PadButton::DpadDown, PadAxis::LeftY)};
}

}  // namespace Kelvane::Engine
