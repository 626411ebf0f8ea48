#include "engine/runtime/pointer_state.h"

#include "engine/input/input.h"

namespace Kelvane::Engine {

Vec2 pointerPositionOf(const Input& input) { return input.pointerPosition(); }
bool primaryPressedOf(const Input& input) { return input.mouseButtonPressed(0); }
bool primaryReleasedOf(const Input& input) { return input.mouseButtonReleased(0); }
int touchCountOf(const Input& input) { return input.touchCount(); }

PointerTouch touchOf(const Input& input, int index) {
    const Touch& t = input.touch(index);
    return {t.id, t.position, static_cast<int>(t.phase)};
}

bool submitPressedOf(const Input& input) { return input.hasInput("Submit") && input.buttonPressed("Submit"); }

}  // namespace Kelvane::Engine
