#pragma once
// What the interface reads from input each frame: the pointer, the primary
// pointer button, the touches and the confirm button. The interface system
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
    virtual bool submitPressed() const = 0;    // "Submit" went down this frame
};

}  // namespace Kelvane::Engine
