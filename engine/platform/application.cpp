/*
 * Checks an address before handing it to the launcher, and turns either a refusal or a failed
 * start into a world-log warning and a false return.
 */
#include "engine/platform/application.h"

#include "engine/platform/web_address.h"

namespace Kelvane::Engine {

Application::Application(World& world, std::unique_ptr<ProcessLauncher> launcher)
    : world_(world), launcher_(launcher ? std::move(launcher) : std::make_unique<SpawnLauncher>()) {}

bool Application::openURL(std::string_view address) {
    std::string why = checkWebAddress(address);
    if (!why.empty()) {
        // The address is logged escaped, so a refused one holding a newline cannot split the log
        // line.
        world_.log().warning("Application: refused to open \"" + printableAddress(address) + "\": " + why);
        return false;
    }
    std::string error;
    // The address is one argument of its own: no shell ever reads it.
    if (!launcher_->launch({"xdg-open", std::string(address)}, error)) {
        world_.log().warning("Application: cannot open \"" + printableAddress(address) + "\": " + error);
        return false;
    }
    return true;
}

}  // namespace Kelvane::Engine
