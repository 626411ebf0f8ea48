// The `kelvane` program: plays, runs headless and checks scenes. It links no
// window, GL or audio library; a window (`play`) and a picture (`shot`) are
// handed over to `kelvane-window` beside it.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/physics_module.h"
#include "engine/core/spare_threads.h"
#include "engine/scene/asset_registry.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const Kelvane::App::WindowCommands handOver = Kelvane::App::handOverToWindowProgram(args);
    // A headless run simulates its level: its libraries load while it reads
    // it. The threads that load its assets ahead are made first: making one
    // while a library loads would wait for the whole load.
    std::optional<Kelvane::Engine::SpareThreads> spares;
    std::optional<Kelvane::App::LibrariesLoadedAhead> ahead;
    if (!args.empty() && args[0] == "run") {
        spares.emplace(Kelvane::Engine::AssetRegistry::kAheadWorkers);
        ahead.emplace();
    }
    return Kelvane::App::runGuarded([&] { return Kelvane::App::runProgram(args, std::cout, std::cerr, handOver); },
                                    std::cerr);
}
