// The `kelvane` program links no Bullet: the physics world's Bullet side is
// the module kelvane-physics.so beside it, loaded when a physics world first
// takes a collider or body. Listing and checking scenes never load it.
// Without a usable module nothing can be simulated, so the program stops
// there, naming the file and the loader's reason.
#include <dlfcn.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/program_folder.h"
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

const BulletSide& loadBulletSide() {
    const std::string module = App::besideThisProgram(kPhysicsModuleName).string();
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
