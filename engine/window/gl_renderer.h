#pragma once
// Draws a world into the current GL framebuffer: cleared to the background
// colour, the scene seen from the main camera (its field of view, near and
// far planes, the screen's aspect), then the interface on top. Without a
// main camera only the screen-space interface is drawn.
#include <functional>
#include <string>

#include "engine/math/types.h"
#include "engine/window/gl_interface_pass.h"
#include "engine/window/gl_scene_pass.h"

namespace Kelvane::Engine {

class World;

class GlRenderer {
public:
    // Problems met while drawing (a font that cannot be read) go to `report`.
    explicit GlRenderer(std::function<void(const std::string&)> report = {});

    // Needs the GL context current; false with the reason.
    bool init(std::string& error);
    void render(const World& world, int width, int height);

    Color background{0.52f, 0.66f, 0.80f, 1};
    GlScenePass& scene() { return scene_; }

private:
    GlScenePass scene_;
    GlInterfacePass interface_;
};

// The colour of one pixel of the framebuffer just drawn (x from the left,
// y from the bottom), bytes 0..255 in red, green, blue, alpha.
struct Pixel {
    unsigned char r = 0, g = 0, b = 0, a = 0;
};
Pixel readPixel(int x, int y);

}  // namespace Kelvane::Engine
