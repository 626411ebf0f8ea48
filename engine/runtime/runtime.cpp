/*
 * Builds a world with its services around it, and takes them down again in a fixed order. The
 * constructor makes the world and the Services bundle, registers classes and loaders, reads the
 * scene list and input map, then installs services and frame systems. The world receives bare
 * pointers to objects that Services owns, so it has to be destroyed while Services still exists.
 * The other methods mostly pass a call on to one of those services.
 */
#include "engine/runtime/runtime.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/register.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/platform/application.h"
#include "engine/prefs/preferences.h"
#include "engine/model/register.h"
#include "engine/render/register.h"
#include "engine/render/render_registry.h"
#include "engine/runtime/interface_services.h"
#include "engine/scene/scene_files.h"

namespace Kelvane::Engine {

namespace {

// Headless runs must not start a browser: the address goes to the log.
class LoggingLauncher : public ProcessLauncher {
public:
    explicit LoggingLauncher(Log& log) : log_(log) {}
    // Reports success although no process starts, so the caller carries on as if the launch had
    // worked. The arguments {"open", "page"} are logged as "would start: open page".
    bool launch(const std::vector<std::string>& argv, std::string&) override {
        std::string line = "would start:";
        for (const std::string& a : argv) line += " " + a;
        log_.info(std::move(line));
        return true;
    }

private:
    Log& log_;
};

std::unique_ptr<Preferences> makePreferences(const RuntimeOptions& o, Log& log) {
    if (o.preferencesFile.empty()) {
        auto prefs = std::make_unique<Preferences>(std::filesystem::path(), &log);
        // There is no file to save to, so automatic saving is switched off as well.
        prefs->setAutoSave(false);
        return prefs;
    }
    return std::make_unique<Preferences>(o.preferencesFile, &log);
}

}  // namespace

// Members are built in the order they are declared and destroyed in reverse. The physics and
// interface pointers start out null, and Runtime's constructor fills them once the input service
// is set up.
struct Runtime::Services {
    Services(World& world, AssetRegistry& assets, const RuntimeOptions& o)
        : files(world, assets),
          input(world),
          mixer(o.audio ? *o.audio : audioBackend),
          preferences(makePreferences(o, world.log())),
          application(world, o.openWebAddresses ? nullptr : std::make_unique<LoggingLauncher>(world.log())) {}

    SceneFiles files;
    Input input;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<InterfaceServices> interface;
    // Declared before the mixer, which may be constructed with a reference to it and so must also
    // be destroyed first.
    HeadlessAudioBackend audioBackend;
    AudioMixer mixer;
    std::unique_ptr<Preferences> preferences;
    Application application;
    RenderRegistry render;
};

void registerEngineClasses() {
    registerPhysicsClasses();
    registerRenderClasses();
    registerModelClasses();
    registerInterfaceClasses();
    registerAudioClasses();
}

void registerEngineAssets(AssetRegistry& assets) {
    registerInterfaceAssets(assets);
    registerAudioAssets(assets);
    registerModelAssetLoaders(assets);
}

// The initialisers depend on the member order in the class: options_ comes first because the
// others read from it, and world_ comes before the driver and services that are handed a reference
// to it.
Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      assets_(options_.contentRoot),
      world_(std::make_unique<World>(options_.seed)),
      driver_(*world_, options_.frameTime),
      services_(std::make_unique<Services>(*world_, assets_, options_)) {
    World& w = *world_;
    w.screen() = options_.screen;
    registerEngineClasses();
    registerEngineAssets(assets_);

    Services& s = *services_;
    // Problems in the list do not stop construction; they are kept for sceneListErrors().
    listErrors_ = s.files.readSceneList(options_.sceneList);
    registerSceneLoader(w, s.files);

    std::filesystem::path map = options_.contentRoot / options_.inputMap;
    if (std::filesystem::exists(map)) s.input.loadMap(map);
    if (options_.input) s.input.addSource(*options_.input);
    w.setService<Input>(&s.input);
    // The order of installation is the frame order, so input goes in before the physics and
    // interface objects below add their own systems, and the mixer is added last.
    w.addSystem(s.input);

    // Installs itself as a frame system and as the PhysicsWorld service.
    s.physics = std::make_unique<PhysicsWorld>(w);
    s.interface = std::make_unique<InterfaceServices>(w, s.input);

    w.setService<AudioMixer>(&s.mixer);
    // Both types lead to the same object, so a value set through one is seen through the other.
    w.setService<Preferences>(s.preferences.get());
    w.setService<PreferenceStore>(s.preferences.get());
    w.setService<AssetRegistry>(&assets_);
    w.setService<Application>(&s.application);
    w.setService<RenderRegistry>(&s.render);

    w.addSystem(s.mixer);
}

Runtime::~Runtime() {
    // The physics world lets go of its colliders before the world goes;
    // then the objects go before the services their components talk to.
    services_->physics.reset();
    // This needs an explicit reset: world_ is declared before services_, so by default it would be
    // destroyed after them.
    world_.reset();
}

Input& Runtime::input() { return services_->input; }
// The pointer is set in the constructor and cleared at the start of the destructor, so the
// reference holds for the runtime's life.
PhysicsWorld& Runtime::physics() { return *services_->physics; }
AudioMixer& Runtime::audio() { return services_->mixer; }
// This is the built-in backend even when the options supplied another one, in which case the mixer
// is not playing through it.
HeadlessAudioBackend& Runtime::audioBackend() { return services_->audioBackend; }
Preferences& Runtime::preferences() { return *services_->preferences; }
Application& Runtime::application() { return services_->application; }

SceneFiles& Runtime::sceneFiles() { return services_->files; }

// The loader answers with the problems it met, so an empty answer means success.
bool Runtime::loadScene(const std::string& name) { return services_->files.loadScene(name).empty(); }

bool Runtime::loadSceneFile(const std::filesystem::path& file) { return services_->files.loadFile(file).empty(); }

std::vector<std::string> Runtime::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : services_->files.sceneList().scenes()) names.push_back(name);
    return names;
}

std::string Runtime::startScene() const { return services_->files.sceneList().start(); }

SceneErrors Runtime::checkFile(const std::filesystem::path& file) { return services_->files.check(file); }

}  // namespace Kelvane::Engine
