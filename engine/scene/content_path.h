#pragma once
// Paths authored in content files (assets, scene-list entries) are relative
// to the content folder, with '/' separators, and never leave it.
#include <filesystem>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

// root / relative, or an empty path and a reason when `relative` is empty,
// absolute, uses '\' or climbs out of the root with "..".
std::filesystem::path contentPath(const std::filesystem::path& root, std::string_view relative, std::string& error);

}  // namespace Kelvane::Engine
