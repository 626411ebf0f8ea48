#pragma once
// Draws a world into the framebuffer bound when render() is called: the
// scene seen from the main camera (its field of view, near and far planes,
// the screen's aspect) over the scene's sky, or over the background colour
// when it has none, then the interface on top. Without a main camera only
// the screen-space interface is drawn.
//
// With `samples` above 1 (the default 4) the frame is drawn multisampled into
// a framebuffer of the renderer's own and resolved into the bound one, which
// smooths edges; 0 or 1 draws straight into the bound framebuffer. On a
// software rasteriser (Mesa's llvmpipe) multisampling costs three to four
// times the frame: callers can ask softwareRasteriser() to choose.
//
// With `gizmos` set, those editor shapes are drawn over the finished frame.
#include <functional>
#include <string>

#include "engine/math/types.h"
#include "engine/core/debug_draw.h"
#include "engine/window/gl_gizmo_pass.h"
#include "engine/window/gl_interface_pass.h"
#include "engine/window/gl_scene_pass.h"

namespace Kelvane::Engine {

class World;

class GlRenderer {
public:
    // Problems met while drawing (a font that cannot be read) go to `report`.
    explicit GlRenderer(std::function<void(const std::string&)> report = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the GL context current; false with the reason.
    bool init(std::string& error);
    // The context draws on the CPU (known after init).
    bool softwareRasteriser() const { return software_; }
    void render(const World& world, int width, int height);

    Color background{0.52f, 0.66f, 0.80f, 1};
    int samples = 4;
    const DebugDrawCollector* gizmos = nullptr;
    GlScenePass& scene() { return scene_; }

private:
    // The multisampled framebuffer at this size, or 0 when not multisampling.
    unsigned multisampleTarget(int width, int height);
    void releaseMultisample();

    GlScenePass scene_;
    GlInterfacePass interface_;
    GlGizmoPass gizmoPass_;
    unsigned msFramebuffer_ = 0, msColor_ = 0, msDepth_ = 0;
    int msWidth_ = 0, msHeight_ = 0, msSamples_ = 0;
    bool software_ = false;
};

// The colour of one pixel of the framebuffer just drawn (x from the left,
// y from the bottom), bytes 0..255 in red, green, blue, alpha.
struct Pixel {
    unsigned char r = 0, g = 0, b = 0, a = 0;
};
Pixel readPixel(int x, int y);

}  // namespace Kelvane::Engine
