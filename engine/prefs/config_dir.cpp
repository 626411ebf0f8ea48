#include "engine/prefs/config_dir.h"

#include <cstdlib>

namespace Kelvane::Engine {

std::filesystem::path userConfigDir() {
    // Per the XDG base-directory rules a relative XDG_CONFIG_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "kelvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "kelvane";
    return {};
}

}  // namespace Kelvane::Engine
