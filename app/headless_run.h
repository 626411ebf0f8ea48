#pragma once
// One headless run of a scene: builds the runtime with the chosen input
// (an input script, the autoplay player or none), loads the scene, steps it
// with a fixed frame time until the time is up or, when asked, the level has
// ended with its end screen shown.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/level_state.h"
#include "app/options.h"
#include "app/report.h"
#include "engine/runtime/runtime.h"

namespace Kelvane::Engine {
class ScriptedInput;
}

namespace Kelvane::App {

class Autoplay;
class ProgressPrinter;

class HeadlessRun {
public:
    HeadlessRun(const Options& options, std::ostream* progress);
    ~HeadlessRun();

    // Reads the input script and loads the scene; false with the reasons.
    bool start(std::string& error);
    void run();

    // Whether start() got as far as making the runtime.
    bool hasRuntime() const { return runtime_ != nullptr; }
    Engine::World& world() { return runtime_->world(); }
    Engine::Runtime& runtime() { return *runtime_; }
    RunSummary summary() const { return summary_; }
    LevelEnd end() const { return end_; }

private:
    bool loadScene(std::string& error);

    const Options& options_;
    std::ostream* progressOut_;
    std::unique_ptr<Engine::ScriptedInput> script_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<ProgressPrinter> progress_;
    std::unique_ptr<Engine::Runtime> runtime_;
    RunSummary summary_;
    LevelEnd end_ = LevelEnd::None;
};

// Where the run keeps its preferences: the --prefs file, else the user's own
// store ($XDG_CONFIG_HOME/kelvane/preferences.json, else
// ~/.config/kelvane/preferences.json); empty (kept in memory) when there is
// no such folder.
std::filesystem::path preferencesFileOf(const RunOptions& run);

// A scene argument that names a file rather than a scene of the list.
bool isScenePath(const std::string& scene);

// Loads the scene argument (a file or a scene of the list); on failure `error`
// says which scene and carries the loader's warnings and errors.
bool loadSceneArgument(Engine::Runtime& runtime, const std::string& scene, std::string& error);

// Prints each problem of the content's input map as a warning (the run goes
// on with the built-in bindings for what the map got wrong).
void warnAboutInputMap(Engine::Runtime& runtime, std::ostream& err);
void warnAboutInputMap(const std::vector<std::string>& mapErrors, std::ostream& err);

}  // namespace Kelvane::App
