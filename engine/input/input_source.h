#pragma once
// Where input events come from: a window's event queue, or an input script
// for headless runs. The input service polls every source once per frame, at
// the start of the frame, and applies the events in the order given.
#include <vector>

#include "engine/input/input_event.h"

namespace Kelvane::Engine {

struct InputFrame {
    unsigned long long frame = 0;  // the world's frame count in this frame (the first frame is 1)
    double time = 0;               // unscaled seconds since start, at the end of this frame's step
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events that belong to this frame.
    virtual void poll(const InputFrame& frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace Kelvane::Engine
