// The `kelvane` program links no Bullet: the physics world's Bullet side is
// the module kelvane-physics.so beside it, loaded when a physics world first
// takes a collider or body. Listing and checking scenes never load it.
// Without a usable module nothing can be simulated, so the program stops
// there, naming the file and the loader's reason.
#include "app/physics_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

#include "app/program_folder.h"
#include "engine/audio/sound_file.h"
#include "engine/physics/bullet_side.h"

namespace Kelvane::Engine::detail {
namespace {

constexpr const char* kPhysicsModuleName = "kelvane-physics.so";

[[noreturn]] void cannotLoad(const std::string& module, const char* why) {
    std::cout.flush();
    std::cerr << "kelvane: the physics module " << module << " cannot be loaded: " << (why ? why : "unknown reason")
              << std::endl;
    std::_Exit(1);
}

std::string physicsModule() { return App::besideThisProgram(kPhysicsModuleName).string(); }

const BulletSide& loadBulletSide() {
    const std::string module = physicsModule();
    // Kept loaded: the Bullet side lives as long as the program.
    void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) cannotLoad(module, dlerror());
    using Table = const BulletSide* (*)();
    auto table = reinterpret_cast<Table>(dlsym(library, "kelvaneBulletSide"));
    if (!table) cannotLoad(module, dlerror());
    return *table();
}

}  // namespace

const BulletSide& bulletSide() {
    static const BulletSide& side = loadBulletSide();
    return side;
}

}  // namespace Kelvane::Engine::detail

namespace Kelvane::App {

LibrariesLoadedAhead::LibrariesLoadedAhead() {
    try {
        thread_ = std::thread([] {
            // The sound library first: it is small, and a level's music
            // comes before its colliders join.
            Engine::loadSoundLibraryAhead();
            // Kept loaded, as the first collider would keep it; loadBulletSide
            // then finds it in place. A failure is left for that call to report.
            dlopen(Engine::detail::physicsModule().c_str(), RTLD_NOW | RTLD_LOCAL);
        });
    } catch (const std::system_error&) {
        // No thread: each library is loaded when first needed, as without this.
    }
}

LibrariesLoadedAhead::~LibrariesLoadedAhead() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace Kelvane::App
