/*
 * Runs a scene headless, then opens a hidden window for its GL context, draws the world as the run
 * left it into an offscreen target and writes the pixels to a PNG file. The run comes first, so a
 * scene that cannot start returns 1 before any window is opened. A missing GL context, a failed
 * set-up or a failed write also gives 1.
 */
#include <stb_image_write.h>

#include <cstdlib>

#include "app/headless_run.h"
#include "app/window/render_settings.h"
#include "app/window/shot.h"
#include "engine/window/gl_offscreen_target.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_window.h"

namespace Kelvane::App {

using namespace Engine;

int shootScene(const Options& options, std::ostream& out, std::ostream& err) {
    HeadlessRun run(options, nullptr);
    std::string error;
    if (!run.start(error)) {
        err << "kelvane: " << error << "\n";
        return 1;
    }
    run.run();

    // Without a desktop, SDL's offscreen driver still gives a GL context.
    if (!desktopDisplayNamed()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlWindow window;
    if (!window.open(SdlWindow::Settings::hiddenContext(), error)) {
        err << "kelvane: no GL context for the picture: " << error << "\n";
        return 1;
    }
    const int width = options.run.screenWidth, height = options.run.screenHeight;
    int status = 0;
    {
        // The renderer and the target live in this inner block, so they are destroyed before the
        // window whose GL context they use, on the early return too.
        GlRenderer renderer([&err](const std::string& problem) { err << "kelvane: " << problem << "\n"; });
        GlOffscreenTarget target;
        if (!renderer.init(error) || !target.create(width, height, error)) {
            err << "kelvane: cannot draw the picture: " << error << "\n";
            return 1;
        }
        renderer.samples = multisampleCount(options.run, renderer);
        target.bind();
        // Declared outside the if because the renderer keeps a pointer to it until render has run.
        DebugDrawCollector gizmos;
        if (options.run.gizmos) {
            run.world().drawDebug(gizmos);
            renderer.gizmos = &gizmos;
        }
        renderer.render(run.world(), width, height);
        std::vector<std::uint8_t> pixels = target.readPixels();
        // Pixels are four bytes each with alpha last, so this sets bytes 3, 7, 11 and so on.
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a screenshot is opaque
        // The last argument is the length of a row in bytes: 1280 pixels make 5120. A result of 0
        // means the file was not written.
        if (!stbi_write_png(options.run.out.c_str(), width, height, 4, pixels.data(), width * 4)) {
            err << "kelvane: cannot write " << options.run.out << "\n";
            status = 1;
        } else {
            out << "kelvane: wrote " << options.run.out << " (" << width << "x" << height << ", \"" << options.run.scene
                << "\" at " << run.world().time().unscaledTime() << " s)\n";
        }
    }
    return status;
}

}  // namespace Kelvane::App
