#pragma once
// What the interface reads from input each frame: the pointer, the primary
// pointer button, the touches and the confirm button. The interface system
// reads it through this small interface so it works over the Input service
// and over scripted input alike.
#include "engine/math/types.h"

namespace Kelvane::Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct UiTouch {
    int id = 0;
    Vec2 position{0, 0};  // screen pixels, origin bottom left
    TouchPhase phase = TouchPhase::Began;
};

class UiInput {
public:
    virtual ~UiInput() = default;
    virtual Vec2 pointerPosition() const = 0;  // screen pixels, origin bottom left
    virtual bool pointerPressed() const = 0;   // primary button went down this frame
    virtual bool pointerReleased() const = 0;  // primary button went up this frame
    virtual int touchCount() const = 0;
    virtual UiTouch touch(int index) const = 0;
    virtual bool submitPressed() const = 0;    // "Submit" went down this frame
};

}  // namespace Kelvane::Engine
