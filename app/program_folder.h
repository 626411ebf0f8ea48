#pragma once
// Files the `kelvane` program finds beside itself: the windowed program it
// hands windows over to and the physics module it loads.
#include <filesystem>

namespace Kelvane::App {

// `name` in the folder of the running program (the working folder when
// /proc/self/exe cannot be read).
std::filesystem::path besideThisProgram(const char* name);

}  // namespace Kelvane::App
