#pragma once
// The pointer, touches and confirm button as the interface needs them, read
// from the Input service. Kept free of both the input and the interface
// headers so the bridge between them compiles with either alone.
#include "engine/math/types.h"

namespace Kelvane::Engine {

class Input;

struct PointerTouch {
    int id = 0;
    Vec2 position{0, 0};
    int phase = 0;  // 0 began, 1 moved, 2 stationary, 3 ended
};

Vec2 pointerPositionOf(const Input& input);
bool primaryPressedOf(const Input& input);
bool primaryReleasedOf(const Input& input);
int touchCountOf(const Input& input);
PointerTouch touchOf(const Input& input, int index);
bool submitPressedOf(const Input& input);
// Arrow keys, any pad's d-pad and left stick (past half way): each axis -1, 0
// or +1, +y up.
Vec2 navigationHeldOf(const Input& input);

}  // namespace Kelvane::Engine
