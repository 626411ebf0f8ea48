// A window program: opens a window with an OpenGL context, loads a scene
// from content/ and plays it in real time with keyboard, mouse and pads,
// drawn by the GL renderer and heard through OpenAL, until the window is
// closed or the time is up.
//
//   example_window [scene] [--frames N]
//
// The scene defaults to "ShootingRange". With --frames it stops after that
// many frames (the tests run it so, with SDL's offscreen video driver).
// Where no GL context can be had it says why and exits with 77, the status
// the tests read as "skipped".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/openal_audio_backend.h"
#include "engine/window/sdl_input_source.h"
#include "engine/window/sdl_window.h"
#include "game/flow/register_game_classes.h"

using namespace Kelvane;
using namespace Kelvane::Engine;

namespace {

constexpr int kCannotOpen = 77;
constexpr double kSecondsWithoutLimit = 5;

struct Arguments {
    std::string scene = "ShootingRange";
    long frames = 0;  // 0: run for kSecondsWithoutLimit, or until closed
};

bool parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            args.frames = std::strtol(argv[++i], nullptr, 10);
            if (args.frames <= 0) return false;
        } else if (!arg.starts_with("--")) {
            args.scene = arg;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: example_window [scene] [--frames N]\n");
        return 2;
    }

    // The window and its GL context first: without them there is nothing to
    // draw on.
    SdlWindow window;
    SdlWindow::Settings settings;
    settings.title = "Kelvane example - " + args.scene;
    std::string error;
    if (!window.open(settings, error)) {
        std::printf("no window can be opened here: %s\n", error.c_str());
        return kCannotOpen;
    }
    GlRenderer renderer([](const std::string& problem) { std::fprintf(stderr, "%s\n", problem.c_str()); });
    if (!renderer.init(error)) {
        std::printf("no GL renderer here: %s\n", error.c_str());
        return kCannotOpen;
    }

    // The devices the runtime uses instead of its headless ones. They are
    // made before the runtime and must outlive it.
    Screen screen{settings.width, settings.height, false};
    SdlInputSource input(screen);
    OpenAlAudioBackend audio;
    RuntimeOptions options;
    options.screen = screen;
    options.contentRoot = "content";
    options.input = &input;
    if (audio.open(error))
        options.audio = &audio;
    else
        std::fprintf(stderr, "playing without sound: %s\n", error.c_str());

    registerGameClasses();
    auto runtime = std::make_unique<Runtime>(options);
    World& world = runtime->world();
    input.setScreen(world.screen());  // pointer positions against the world's screen from now on
    if (!runtime->loadScene(args.scene)) {
        std::fprintf(stderr, "cannot load the scene \"%s\" (see the log above)\n", args.scene.c_str());
        return 1;
    }

    // The frame loop: read the devices, step by the real time since the last
    // frame, draw at the window's drawable size, show.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    long frames = 0;
    while (true) {
        input.pump();
        if (input.quitRequested()) break;
        const Clock::time_point now = Clock::now();
        world.step(std::chrono::duration<double>(now - last).count());
        last = now;

        int width = 0, height = 0;
        window.drawableSize(width, height);
        world.screen().width = width;
        world.screen().height = height;
        renderer.render(world, width, height);
        window.swap();
        ++frames;

        if (args.frames > 0 ? frames >= args.frames
                            : std::chrono::duration<double>(now - start).count() >= kSecondsWithoutLimit)
            break;
    }
    std::printf("drew %ld frames of \"%s\" at %d x %d\n", frames, world.activeSceneName().c_str(), world.screen().width,
                world.screen().height);
    runtime.reset();  // the world goes before the devices it uses
    return 0;
}
