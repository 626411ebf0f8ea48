/*
 * Plays a scene in real time in an SDL window, drawn by the GL renderer and heard through OpenAL
 * when the audio opens. playInWindow sets up the window, renderer, input, audio and runtime in
 * that order and loads the scene; runFrames then repeats input, step, progress and drawing until
 * the window or the game asks to quit. The outcome tells a play that never got its window or
 * renderer, with a reason, from one that got them and ended with a status.
 */
#include "app/window_play.h"

#include <SDL.h>

#include <memory>

#include "app/headless_run.h"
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
    OpenAlAudioBackend audio;
    std::unique_ptr<Runtime> runtime;
    // The body runs before any member is destroyed, so the runtime goes first whatever order the
    // members are declared in.
    ~Session() { runtime.reset(); }
};

void followWindowSize(const SdlWindow& window, World& world) {
    int w = 0, h = 0;
    window.drawableSize(w, h);
    // A size of 0 is not passed on, so the world keeps its last real screen size while the window
    // is minimised.
    if (w > 0 && h > 0) {
        world.screen().width = w;
        world.screen().height = h;
    }
}

int runFrames(SdlWindow& window, Session& session, GlRenderer& renderer, ProgressPrinter& progress) {
    World& world = session.runtime->world();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    LevelEnd shown = LevelEnd::None;
    while (true) {
        session.input->pump();
        // Tested after the pump and before the step: a quit the game asks for during a step ends
        // the loop on the next pass, once the current one is finished.
        if (session.input->quitRequested() || session.runtime->application().quitRequested()) break;
        followWindowSize(window, world);
        Uint64 now = SDL_GetPerformanceCounter();
        // Counter ticks divided by ticks per second give seconds: at 1,000,000 a second, 16,667
        // ticks are a step of about 0.0167.
        world.step(static_cast<double>(now - last) / frequency);
        last = now;
        progress.afterFrame(world);
        LevelEnd end = shownLevelEnd(world);
        // Prints only on the change from no end to an end, so an end screen that stays for 100
        // frames is reported once. It has to go back to None before another is printed.
        if (end != LevelEnd::None && shown == LevelEnd::None) progress.printEnd(world, end);
        shown = end;

        int w = 0, h = 0;
        window.drawableSize(w, h);
        if (w <= 0 || h <= 0) {  // minimised: nothing to draw
            // No swap paces the loop here, so the pause keeps it from spinning; the world still
            // steps on each pass.
            SDL_Delay(10);
            continue;
        }
        renderer.render(world, w, h);
        window.swap();
        // Without vsync the swap does not wait for the display, so a short sleep gives up the
        // processor between frames.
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
    std::string error;
    if (!window.open(settings, error)) return noWindow(error);
    // Declared after the window and so destroyed before it, while the GL context still exists.
    GlRenderer renderer([&err](const std::string& problem) { err << "kelvane: " << problem << "\n"; });
    if (!renderer.init(error)) return noWindow("the GL renderer cannot start: " + error);
    renderer.samples = options.run.multisample ? 4 : 0;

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
    ro.openWebAddresses = true;
    std::string audioError;
    // A failure here costs the sound and not the play: ro.audio is left as it was and the set-up
    // goes on.
    if (session.audio.open(audioError)) ro.audio = &session.audio;
    else err << "kelvane: " << audioError << "; playing without sound\n";
    session.runtime = std::make_unique<Runtime>(std::move(ro));
    World& world = session.runtime->world();
    // The source was built with session.screen because no world existed yet. It is now given the
    // world's screen, the one followWindowSize updates.
    session.input->setScreen(world.screen());
    followWindowSize(window, world);
    if (!loadSceneArgument(*session.runtime, run.scene, error)) {
        err << "kelvane: " << error << "\n";
        // opened is true because the window exists, so a scene that fails to load counts as a
        // failed play with status 1.
        return {true, 1, {}};
    }
    out << "kelvane: playing \"" << run.scene << "\" in a window; close it to quit\n";
    ProgressPrinter progress(out);
    return {true, runFrames(window, session, renderer, progress), {}};
}

}  // namespace Kelvane::App

#if defined(__SANITIZE_ADDRESS__)
// In the sanitizer build: SDL's video start-up leaves D-Bus and driver state
// allocated until the process ends; only those libraries are left out of
// the leak report, never this program's own code.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name, hence the C linkage. The literals join into
    // one string with a pattern on each line, matched against the names in a leak's stack.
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
