#include "tests/engine/window/window_test_support.h"

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_window.h"

namespace Kelvane::Engine::WindowTest {

void useHeadlessDevices() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Mesa's software rasteriser draws on the calling thread: its worker
    // threads ending during the leak check crash LeakSanitizer's tracer.
    setenv("LP_NUM_THREADS", "0", 0);
    // Mesa unloads its driver when the last context goes; keeping it mapped
    // lets the leak report name it (and the suppressions below match it).
    for (const char* library : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
}

bool openWindow(SdlWindow& window, GlRenderer& renderer, int width, int height, std::string& error) {
    if (!window.open(SdlWindow::Settings::hiddenContext(width, height), error)) {
        error = "no GL context here: " + error;
        return false;
    }
    if (!renderer.init(error)) return false;
    renderer.background = {0, 0, 0, 1};
    return true;
}

Camera& addMainCamera(World& world, int width, int height) {
    world.screen() = Screen{width, height, false};
    GameObject& eye = world.createObject("Camera");
    eye.setTag(Camera::kMainCameraTag);
    return eye.addComponent<Camera>();
}

}  // namespace Kelvane::Engine::WindowTest

// LeakSanitizer reads these when it starts; only third-party driver
// libraries are listed, so leaks in our own code still fail the run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:kms_swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n"
           "leak:libopenal\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libglapi\n";
}
