#pragma once
// The headless engine runtime: a World with every engine service and frame
// system installed, every engine component class and asset loader registered,
// and the scene loader wired to the content root and its scene list. The
// game's test fixture and the `kelvane` runner both build their worlds here;
// windowed play swaps in the window's input source, renderer and audio.
//
// Services installed (world.service<T>()): Input, AudioMixer, Preferences
// (also as the PreferenceStore the game uses), Application, AssetRegistry,
// RenderRegistry, and the physics and interface systems. Frame systems run in
// the order input, physics, animation, interface, audio.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_driver.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/scene/asset_registry.h"
#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

class InputSource;
class Input;
class AudioBackend;
class PhysicsWorld;
class AudioMixer;
class HeadlessAudioBackend;
class Preferences;
class Application;
class SceneFiles;

struct RuntimeOptions {
    std::uint64_t seed = 1;
    Screen screen{};
    double frameTime = 1.0 / 60.0;
    // Scenes, templates and assets live here; the scene list and the input
    // map are files in it ("scenes.json", "input.json"; a missing input map
    // means the built-in one).
    std::filesystem::path contentRoot = "content";
    std::string sceneList = "scenes.json";
    std::string inputMap = "input.json";
    // Where preferences persist; empty keeps them in memory for the run.
    std::filesystem::path preferencesFile;
    // Feeds the input service; none means no device at all (nothing pressed).
    InputSource* input = nullptr;
    // Plays the sounds; none means the headless backend (timing only). The
    // caller keeps it alive for the runtime's life.
    AudioBackend* audio = nullptr;
    // Web addresses are only logged, never opened, unless this is set.
    bool openWebAddresses = false;
};

// Registers the component classes of every engine module (safe to repeat).
void registerEngineClasses();
// Registers the loader of every engine asset type.
void registerEngineAssets(AssetRegistry& assets);

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    World& world() { return *world_; }
    FrameDriver& driver() { return driver_; }
    AssetRegistry& assets() { return assets_; }
    const RuntimeOptions& options() const { return options_; }
    Input& input();
    PhysicsWorld& physics();
    AudioMixer& audio();
    HeadlessAudioBackend& audioBackend();
    Preferences& preferences();
    Application& application();
    SceneFiles& sceneFiles();

    // Loads a scene of the scene list by name, at once; false (with the
    // reasons in the log) when it cannot.
    bool loadScene(const std::string& name);
    // Loads a scene file directly (a path, not a name), at once.
    bool loadSceneFile(const std::filesystem::path& file);

    // The names in the scene list, in order, and the start scene's name;
    // the problems met reading the list (also in the log).
    std::vector<std::string> sceneNames() const;
    std::string startScene() const;
    const SceneErrors& sceneListErrors() const { return listErrors_; }
    // Every problem of a scene or template file (empty when it is sound).
    SceneErrors checkFile(const std::filesystem::path& file);

private:
    struct Services;
    RuntimeOptions options_;
    AssetRegistry assets_;
    std::unique_ptr<World> world_;
    FrameDriver driver_;
    std::unique_ptr<Services> services_;
    SceneErrors listErrors_;
};

}  // namespace Kelvane::Engine
