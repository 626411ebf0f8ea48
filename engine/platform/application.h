#pragma once
// The application: quitting (a flag the runner reads after each frame) and
// opening web addresses in the system browser (xdg-open, started without a
// shell, the address one argument). Register it with
// world.setService<Application>(&app). Whether the platform is a phone is
// world.screen().phone.
#include <memory>
#include <string_view>

#include "engine/core/world.h"
#include "engine/platform/process_launcher.h"

namespace Kelvane::Engine {

class Application {
public:
    // Logs into the world's log; without a launcher it uses SpawnLauncher.
    explicit Application(World& world, std::unique_ptr<ProcessLauncher> launcher = nullptr);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Opens an http or https address; any other is refused with a warning.
    // True when the browser was started.
    bool openURL(std::string_view address);

    bool isPhone() const { return world_.screen().phone; }

private:
    World& world_;
    std::unique_ptr<ProcessLauncher> launcher_;
    bool quitRequested_ = false;
};

}  // namespace Kelvane::Engine
