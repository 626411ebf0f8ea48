#pragma once
// One finger on the screen, as the input service reports it for a frame.
#include "engine/math/types.h"

namespace Kelvane::Engine {

enum class TouchPhase : unsigned char { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position{0, 0};  // screen pixels, origin bottom left
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Kelvane::Engine
