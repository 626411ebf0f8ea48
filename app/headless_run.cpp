/*
 * Builds a Runtime from the run options, loads the chosen scene into it and steps it a fixed
 * number of frames. start() must succeed before run(), which dereferences the runtime start()
 * makes. Input comes from a script or from the autoplay player, both owned by the run and only
 * borrowed by the runtime. loadSceneArgument() works on any Runtime, and start() reaches it
 * through loadScene().
 */
#include "app/headless_run.h"

#include <cmath>

#include "app/autoplay.h"
#include "app/progress.h"
#include "app/scene_assets_ahead.h"
#include "engine/scene/scene_files.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/application.h"
#include "engine/prefs/preferences.h"

namespace Kelvane::App {

using namespace Engine;

std::filesystem::path preferencesFileOf(const RunOptions& run) {
    return run.prefs ? std::filesystem::path(*run.prefs) : Preferences::defaultFile();
}

bool isScenePath(const std::string& scene) { return scene.find('/') != std::string::npos || scene.ends_with(".json"); }

namespace {

// The scene's models and music load on worker threads while it is read and
// built. A scene that cannot be found gives nothing to load ahead; loading
// it says why.
void loadAssetsAhead(Runtime& runtime, const std::string& scene) {
    if (isScenePath(scene)) {
        loadSceneAssetsAhead(scene, runtime.assets());
        return;
    }
    const std::string* file = runtime.sceneFiles().sceneList().fileOf(scene);
    if (!file) return;
    std::string error;
    const std::filesystem::path path = runtime.assets().resolve(*file, error);
    if (!path.empty()) loadSceneAssetsAhead(path, runtime.assets());
}

}  // namespace

HeadlessRun::HeadlessRun(const Options& options, std::ostream* progress) : options_(options), progressOut_(progress) {}

// Defined here because the header only forward-declares the classes that the unique_ptr members
// delete.
HeadlessRun::~HeadlessRun() {
    // The world goes before the input sources it polls.
    runtime_.reset();
}

// An unreadable input script returns before the runtime exists, while a scene that fails to load
// leaves it in place, so hasRuntime() tells the two failures apart.
bool HeadlessRun::start(std::string& error) {
    const RunOptions& run = options_.run;
    RuntimeOptions ro;
    ro.seed = run.seed;
    ro.screen = Screen{run.screenWidth, run.screenHeight, run.phone};
    ro.frameTime = run.frameTime;
    ro.contentRoot = options_.contentRoot;
    ro.preferencesFile = preferencesFileOf(run);
    if (run.input) {
        auto loaded = ScriptedInput::load(*run.input);
        if (!loaded.ok()) {
            error = "cannot read the input script " + *run.input + ":";
            for (auto& e : loaded.errors) error += "\n  " + e;
            return false;
        }
        script_ = std::move(loaded.script);
        ro.input = script_.get();
    } else if (run.autoplay) {
        autoplay_ = std::make_unique<Autoplay>();
        ro.input = autoplay_.get();
    }
    runtime_ = std::make_unique<Runtime>(std::move(ro));
    // The runtime's options need the player as input before there is a world, and the player needs
    // the world, so it is attached in a second step.
    if (autoplay_) autoplay_->attach(runtime_->world());
    if (progressOut_) progress_ = std::make_unique<ProgressPrinter>(*progressOut_);
    summary_.seed = run.seed;
    loadAssetsAhead(*runtime_, run.scene);
    return loadScene(error);
}

bool loadSceneArgument(Runtime& runtime, const std::string& scene, std::string& error) {
    World& world = runtime.world();
    // Remembers where the log stood, so that a failure quotes only the warnings and errors this
    // load added.
    std::size_t logBefore = world.log().entries().size();
    bool ok = isScenePath(scene) ? runtime.loadSceneFile(scene) : runtime.loadScene(scene);
    if (ok) return true;
    error = "cannot load the scene \"" + scene + "\"";
    if (!isScenePath(scene)) {
        // A name is looked up in the scene list: say why the list does not have it.
        std::error_code ec;
        const std::filesystem::path& root = runtime.options().contentRoot;
        if (!std::filesystem::is_directory(root, ec))
            error += "\n  the content folder " + root.string() + " does not exist (or is not a folder)";
        else
            for (const SceneError& e : runtime.sceneListErrors()) error += "\n  " + e.text();
    }
    const auto& entries = world.log().entries();
    for (std::size_t i = logBefore; i < entries.size(); ++i)
        if (entries[i].level != LogLevel::Info) error += "\n  " + entries[i].text;
    return false;
}

void warnAboutInputMap(Runtime& runtime, std::ostream& err) { warnAboutInputMap(runtime.input().mapErrors(), err); }

void warnAboutInputMap(const std::vector<std::string>& mapErrors, std::ostream& err) {
    for (const std::string& e : mapErrors) err << "kelvane: warning: input map: " << e << "\n";
}

bool HeadlessRun::loadScene(std::string& error) { return loadSceneArgument(*runtime_, options_.run.scene, error); }

// The frame count is seconds over frame time, rounded up: 1 s at 0.4 s a frame is 2.5, so 3
// frames. The 1e-9 taken off first keeps a rounding error from adding a frame: 60.0000000001 gives
// 60, not 61.
void HeadlessRun::run() {
    const RunOptions& run = options_.run;
    World& world = runtime_->world();
    FrameDriver& driver = runtime_->driver();
    // Frames of unscaled time: the last frame ends at or after `seconds`.
    auto frames = static_cast<unsigned long long>(std::ceil(run.seconds / run.frameTime - 1e-9));
    for (unsigned long long i = 0; i < frames; ++i) {
        driver.step();
        ++summary_.frames;
        if (progress_) progress_->afterFrame(world);
        // Read after the step, so the frame that brings up the end screen is still stepped,
        // counted and passed to the progress printer before the loop stops.
        end_ = shownLevelEnd(world);
        if (run.untilEnd && end_ != LevelEnd::None) break;
        if (runtime_->application().quitRequested()) break;
    }
    // end_ is overwritten every frame, so this tells what was shown after the last one, whether or
    // not the run was asked to stop at the end.
    summary_.ended = end_ != LevelEnd::None;
    if (progress_) progress_->printEnd(world, end_);
}

}  // namespace Kelvane::App
