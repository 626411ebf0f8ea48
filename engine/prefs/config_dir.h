#pragma once
// Where this user's settings live: $XDG_CONFIG_HOME/kelvane when that is an
// absolute path, else $HOME/.config/kelvane; empty when neither is known.
#include <filesystem>

namespace Kelvane::Engine {

std::filesystem::path userConfigDir();

}  // namespace Kelvane::Engine
