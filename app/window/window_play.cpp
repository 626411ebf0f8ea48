#include "app/window/window_play.h"

#include <SDL.h>

#include <cmath>
#include <memory>

#include "app/headless_run.h"
#include "app/input_recorder.h"
#include "app/window/render_settings.h"
#include "app/level_state.h"
#include "app/progress.h"
#include "engine/platform/application.h"
#include "engine/runtime/runtime.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/openal_audio_backend.h"
#include "engine/window/sdl_input_source.h"
#include "engine/window/sdl_window.h"

namespace Kelvane::App {

using namespace Engine;

namespace {

WindowPlayOutcome noWindow(std::string reason) { return {false, 0, std::move(reason)}; }

// What the play needs besides the window, made in order and freed in reverse:
// the runtime (its world) goes before the input source and audio it uses.
struct Session {
    Screen screen;
    std::unique_ptr<SdlInputSource> input;
    std::unique_ptr<InputRecorder> recorder;  // between the device and the runtime, when recording
    OpenAlAudioBackend audio;
    std::unique_ptr<Runtime> runtime;
    ~Session() { runtime.reset(); }
};

void followWindowSize(const SdlWindow& window, World& world) {
    int w = 0, h = 0;
    window.drawableSize(w, h);
    if (w > 0 && h > 0) {
        world.screen().width = w;
        world.screen().height = h;
    }
}

int runFrames(SdlWindow& window, Session& session, GlRenderer& renderer, ProgressPrinter& progress,
              const RunOptions& run) {
    World& world = session.runtime->world();
    // A recorded session steps by the fixed frame time, as its replay will.
    const bool fixedSteps = session.recorder != nullptr;
    const auto lastFrame =
        run.secondsGiven ? static_cast<unsigned long long>(std::ceil(run.seconds / run.frameTime - 1e-9)) : 0ull;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    LevelEnd shown = LevelEnd::None;
    int pointer = -1;  // SDL_ENABLE or SDL_DISABLE once set
    DebugDrawCollector gizmos;
    while (true) {
        session.input->pump();
        if (session.input->quitRequested() || session.runtime->application().quitRequested()) break;
        followWindowSize(window, world);
        Uint64 now = SDL_GetPerformanceCounter();
        const unsigned long long loads = world.sceneLoadCount();
        world.step(fixedSteps ? run.frameTime : static_cast<double>(now - last) / frequency);
        last = now;
        if (lastFrame && world.time().frameCount() >= lastFrame) break;
        // A scene loaded at the end of this step has not set itself up yet
        // (its end and pause screens still show): it is drawn from the next.
        const bool justLoaded = world.sceneLoadCount() != loads;
        progress.afterFrame(world);
        LevelEnd end = shownLevelEnd(world);
        if (end != LevelEnd::None && shown == LevelEnd::None) progress.printEnd(world, end);
        shown = end;
        // The crosshair stands in for the pointer during play.
        const int wanted = crosshairShown(world) ? SDL_DISABLE : SDL_ENABLE;
        if (wanted != pointer) SDL_ShowCursor(pointer = wanted);

        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w <= 0 || h <= 0) {  // minimised: nothing to draw
            SDL_Delay(10);
            continue;
        }
        if (justLoaded) continue;
        if (run.gizmos) {
            gizmos.clear();
            world.drawDebug(gizmos);
            renderer.gizmos = &gizmos;
        }
        renderer.render(world, w, h);
        window.swap();
        if (!window.vsyncOn()) SDL_Delay(1);
    }
    return 0;
}

}  // namespace

WindowPlayOutcome playInWindow(const Options& options, std::ostream& out, std::ostream& err) {
    if (!desktopDisplayNamed()) return noWindow("no display is named (DISPLAY or WAYLAND_DISPLAY)");
    const RunOptions& run = options.run;

    SdlWindow window;
    SdlWindow::Settings settings;
    settings.title = "Kelvane - " + run.scene;
    settings.width = run.screenWidth;
    settings.height = run.screenHeight;
    settings.desktopOnly = true;
    settings.resizable = !run.record;  // a recording keeps its screen size
    std::string error;
    if (!window.open(settings, error)) return noWindow(error);
    GlRenderer renderer([&err](const std::string& problem) { err << "kelvane: " << problem << "\n"; });
    if (!renderer.init(error)) return noWindow("the GL renderer cannot start: " + error);
    renderer.samples = multisampleCount(options.run, renderer);

    Session session;
    session.screen = Screen{run.screenWidth, run.screenHeight, run.phone};
    session.input = std::make_unique<SdlInputSource>(session.screen);
    RuntimeOptions ro;
    ro.seed = run.seed;
    ro.screen = session.screen;
    ro.frameTime = run.frameTime;
    ro.contentRoot = options.contentRoot;
    ro.input = session.input.get();
    ro.preferencesFile = preferencesFileOf(run);
    if (run.record) {
        session.recorder = std::make_unique<InputRecorder>(*session.input);
        ro.input = session.recorder.get();
    }
    ro.openWebAddresses = true;
    std::string audioError;
    if (session.audio.open(audioError))
        ro.audio = &session.audio;
    else
        err << "kelvane: " << audioError << "; playing without sound\n";
    session.runtime = std::make_unique<Runtime>(std::move(ro));
    World& world = session.runtime->world();
    session.input->setScreen(world.screen());
    followWindowSize(window, world);
    if (!loadSceneArgument(*session.runtime, run.scene, error)) {
        err << "kelvane: " << error << "\n";
        return {true, 1, {}};
    }
    out << "kelvane: playing \"" << run.scene << "\" in a window; close it to quit\n";
    ProgressPrinter progress(out);
    int status = runFrames(window, session, renderer, progress, run);
    if (session.recorder) {
        RecordingInfo info{run.seed,  world.screen().width, world.screen().height,
                           run.phone, run.frameTime,        world.time().frameCount()};
        if (session.recorder->save(*run.record, info, error))
            out << "kelvane: recorded " << info.frames << " frames to " << *run.record << "\n";
        else {
            err << "kelvane: " << error << "\n";
            status = 1;
        }
    }
    return {true, status, {}};
}

}  // namespace Kelvane::App

#if defined(__SANITIZE_ADDRESS__)
// In the sanitizer build: SDL's video start-up leaves D-Bus and driver state
// allocated until the process ends; only those libraries are left out of
// the leak report, never this program's own code.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus\n"
           "leak:libSDL2\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libX11\n"
           "leak:libopenal\n";
}
#endif
