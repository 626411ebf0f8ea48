/*
 * Runs one game session in the browser, a step per animation frame. start() opens the window and
 * renderer, builds the runtime on the packed content, the stored preferences, an input source and
 * audio, then loads the scene. frame() and stateJson() dereference the runtime, so they need a
 * successful start() first. Each frame() passes the canvas size to the world, steps it, draws it
 * and adds to the timings that stateJson() averages.
 */
#include "web/web_player.h"

#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/headless_run.h"
#include "app/level_state.h"
#include "app/report.h"
#include "engine/platform/application.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/window/sdl_input_source.h"
#include "game/player/player.h"
#include "web/page.h"

namespace Kelvane::Web {

using namespace Engine;

namespace {

// The packed content's place in the page's file system.
constexpr const char* kContentRoot = "/content";
// The store's file in memory: filled from the local storage before the store
// reads it; every save goes back to the local storage.
constexpr const char* kPreferencesFile = "/preferences/preferences.json";

std::filesystem::path preparePreferencesFile() {
    std::filesystem::path file(kPreferencesFile);
    std::filesystem::create_directories(file.parent_path());
    std::error_code ignored;
    // A file left from before would otherwise be read when the local storage holds nothing; the
    // error code keeps a failed removal from throwing.
    std::filesystem::remove(file, ignored);
    if (auto stored = storageRead(kPreferencesKey)) std::ofstream(file, std::ios::trunc) << *stored;
    return file;
}

// Installed as the preferences' file writer by start(). The path is ignored, since the contents go
// under one storage key.
bool saveToLocalStorage(const std::filesystem::path&, std::string_view contents, std::string& error) {
    if (storageWrite(kPreferencesKey, contents)) return true;
    error = "the browser refused to keep the preferences in its local storage";
    return false;
}

}  // namespace

// Defined here because the header only declares Runtime, SdlInputSource and Autoplay, and
// unique_ptr needs the full types to destroy them.
WebPlayer::WebPlayer() = default;

// The runtime was given raw pointers to the input source and the audio backend, so it goes before
// them.
WebPlayer::~WebPlayer() { runtime_.reset(); }

bool WebPlayer::start(const App::PageOptions& options, std::string& error) {
    options_ = options;
    int width = 0, height = 0;
    viewportSize(width, height);
    SdlWindow::Settings settings;
    settings.title = "Kelvane";
    settings.width = width;
    settings.height = height;
    settings.canvasAntialias = !softwareGl();
    // GL calls need a context, so the window opens before the renderer is initialised.
    if (!window_.open(settings, error)) return false;
    renderer_ = std::make_unique<GlRenderer>(
        [](const std::string& problem) { emscripten_log(EM_LOG_WARN, "kelvane: %s", problem.c_str()); });
    renderer_->samples = 0;  // the browser antialiases the canvas, or nothing does
    if (!renderer_->init(error)) {
        error = "the WebGL 2 renderer cannot start: " + error;
        return false;
    }

    screen_ = Screen{width, height, options.phone};
    RuntimeOptions ro;
    ro.seed = options.seed;
    ro.screen = screen_;
    ro.contentRoot = kContentRoot;
    ro.preferencesFile = preparePreferencesFile();
    // Only one of autoplay_ and input_ is created, and later code tests the pointers to tell which
    // one drives the game.
    if (options.autoplay) {
        autoplay_ = std::make_unique<App::Autoplay>();
        ro.input = autoplay_.get();
    } else {
        input_ = std::make_unique<SdlInputSource>(screen_);
        ro.input = input_.get();
    }
    std::string audioError;
    // Missing audio does not stop the start: ro.audio is then left unset and the game plays
    // silently.
    audioOpen_ = audio_.open(audioError);
    if (audioOpen_)
        ro.audio = &audio_;
    else
        emscripten_log(EM_LOG_WARN, "kelvane: %s; playing without sound", audioError.c_str());
    ro.openWebAddresses = true;
    runtime_ = std::make_unique<Runtime>(std::move(ro));
    runtime_->preferences().setFileWriter(saveToLocalStorage);
    World& world = runtime_->world();
    // The source was built with screen_, but followCanvasSize() updates the world's own screen, so
    // input is switched to that one.
    if (input_) input_->setScreen(world.screen());
    if (autoplay_) autoplay_->attach(world);
    followCanvasSize();

    std::string scene = options.scene.empty() ? runtime_->startScene() : options.scene;
    return App::loadSceneArgument(*runtime_, scene, error);
}

void WebPlayer::followCanvasSize() {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    // A canvas without area leaves the last good size in place.
    if (w > 0 && h > 0) {
        runtime_->world().screen().width = w;
        runtime_->world().screen().height = h;
    }
}

void WebPlayer::frame() {
    const double began = emscripten_get_now();
    if (input_) input_->pump();
    World& world = runtime_->world();
    followCanvasSize();
    // The first frame starts the clock; a hidden tab's long pause is clamped
    // by the engine's longest step.
    const double step = lastFrameAt_ < 0 ? 0 : (began - lastFrameAt_) / 1000.0;
    // The first frame has no predecessor and is not counted. Frames beginning at 1000, 1016 and
    // 1033 ms give 2 frames and an interval sum of 33 ms; the second one steps the world by 0.016
    // s.
    if (lastFrameAt_ >= 0) {
        times_.interval += began - lastFrameAt_;
        ++times_.frames;
    }
    lastFrameAt_ = began;
    world.step(step);
    ++frames_;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    // With no area to draw on, the world has still been stepped; only the drawing is skipped.
    if (w > 0 && h > 0) renderer_->render(world, w, h);
    const double work = emscripten_get_now() - began;
    // Leaves out the very first frame's work, so the work and interval sums cover the same number
    // of frames.
    if (times_.frames > 0) {
        times_.work += work;
        times_.workMax = std::max(times_.workMax, work);
    }
}

// lastFrameAt_ and frames_ are kept, so the next frame already counts with its full interval and
// the report's frame total runs on.
void WebPlayer::resetFrameTimes() { times_ = {}; }

std::string WebPlayer::stateJson() const {
    World& world = runtime_->world();
    App::RunSummary summary;
    summary.frames = frames_;
    summary.seed = options_.seed;
    summary.ended = App::shownLevelEnd(world) != App::LevelEnd::None;
    nlohmann::json state = App::buildReport(world, summary);
    // Where each player aims, in screen pixels from the bottom left.
    nlohmann::json aims = nlohmann::json::array();
    for (const KLVPlayer* player : App::findPlayers(world))
        aims.push_back({{"x", player->aimPosition.x}, {"y", player->aimPosition.y}});
    state["aims"] = std::move(aims);
    state["screen"] = {
        {"width", world.screen().width}, {"height", world.screen().height}, {"phone", world.screen().phone}};
    state["levelEnd"] = App::toString(App::shownLevelEnd(world));
    state["autoplay"] = options_.autoplay;
    state["audio"] = audioOpen_ ? audioState() : "none";
    state["antialias"] = !softwareGl();
    // At least 1, so a report straight after a reset gives averages of 0 instead of dividing by
    // zero. With 3 frames and 12 ms of work, workMs is 4.
    const double n = static_cast<double>(std::max<unsigned long long>(times_.frames, 1));
    state["frameTimes"] = {{"frames", times_.frames},
                           {"workMs", times_.work / n},
                           {"workMaxMs", times_.workMax},
                           {"intervalMs", times_.interval / n}};
    return state.dump();
}

}  // namespace Kelvane::Web
