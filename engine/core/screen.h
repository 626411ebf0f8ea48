#pragma once
// The screen the world is shown on: its size in pixels (origin bottom left,
// x right, y up) and whether the platform is a phone. The runner or the
// window sets it; cameras and the interface read it.

namespace Kelvane::Engine {

struct Screen {
    int width = 1280;
    int height = 720;
    bool phone = false;
};

}  // namespace Kelvane::Engine
