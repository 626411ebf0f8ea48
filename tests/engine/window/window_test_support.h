#pragma once
// Shared by the window tests: SDL's offscreen video driver and OpenAL's null
// device unless the caller chose others, and leak reports from inside Mesa,
// SDL and OpenAL (which keep driver state until the process ends) kept out of
// the sanitizer build's results.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_window.h"

namespace Kelvane::Engine::WindowTest {

// Call before SDL or OpenAL start.
void useHeadlessDevices();

// A hidden, fixed-size window without vsync and its renderer ready to draw on
// a black background; false with the reason when no GL context can be had.
bool openWindow(SdlWindow& window, GlRenderer& renderer, int width, int height, std::string& error);

// The world's screen set to the window's size and a main camera at the origin.
Camera& addMainCamera(World& world, int width, int height);

// A scene drawn offscreen: a window of kWidth × kHeight with its renderer
// and a main camera at the origin; skipped where no GL context can be had.
class SceneView : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    static void SetUpTestSuite() { useHeadlessDevices(); }

    void SetUp() override {
        std::string error;
        if (!openWindow(window, renderer, kWidth, kHeight, error)) {
            if (error.rfind("no GL context", 0) == 0) GTEST_SKIP() << error;
            FAIL() << error;
        }
        camera = &addMainCamera(world, kWidth, kHeight);
    }

    void draw(int width = kWidth, int height = kHeight) {
        UiSystem().layout(world);
        renderer.render(world, width, height);
    }

    // The pixel showing a world point.
    Pixel at(Vec3 worldPoint) {
        Vec3 s = camera->worldToScreenPoint(worldPoint);
        return readPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    SdlWindow window;
    GlRenderer renderer;
    World world;
    Camera* camera = nullptr;
};

}  // namespace Kelvane::Engine::WindowTest
