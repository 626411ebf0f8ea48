#pragma once
// What the interface reads from input each frame: the pointer, the primary
// pointer button, the touches, the confirm button and the direction held for
// moving the selection. The interface system
// reads it through this small interface so it works over the Input service
// (engine/runtime bridges the two) and over scripted test input alike.
#include "engine/input/touch.h"
#include "engine/math/types.h"

namespace Kelvane::Engine {

// A finger as the input service reports it; a touch that ends is reported
// once more with the phase Ended.
using UiTouch = Touch;

class UiInput {
public:
    virtual ~UiInput() = default;
    virtual Vec2 pointerPosition() const = 0;  // screen pixels, origin bottom left
    virtual bool pointerPressed() const = 0;   // primary button went down this frame
    virtual bool pointerReleased() const = 0;  // primary button went up this frame
    virtual int touchCount() const = 0;
    virtual UiTouch touch(int index) const = 0;
    virtual bool submitPressed() const = 0;  // "Submit" went down this frame
    // The direction the player holds to move the selection between buttons
    // (arrow keys, a pad's d-pad or stick): x and y each -1, 0 or +1, +y up.
    virtual Vec2 navigationHeld() const { return {0, 0}; }
};

}  // namespace Kelvane::Engine
