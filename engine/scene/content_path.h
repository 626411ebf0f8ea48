#pragma once
// Paths authored in content files (assets, scene-list entries) are relative
// to the content folder, with '/' separators, and never leave it.
#include <filesystem>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

// `relative` made normal ("a/../b" as "b"), or an empty path and a reason
// when it is empty, holds a NUL, is absolute, uses '\' or climbs out with
// "..". Looks at the text only; the file system is not asked.
std::filesystem::path normalContentPath(std::string_view relative, std::string& error);

// root / relative, or an empty path and a reason when `relative` is empty,
// holds a NUL, is absolute, uses '\', climbs out of the root with ".." (after
// "a/../b" is taken as "b"), or leads out of it through a symbolic link.
std::filesystem::path contentPath(const std::filesystem::path& root, std::string_view relative, std::string& error);

// The text of path(text).lexically_normal().generic_string(): "a/./b" as
// "a/b". A text that is plainly normal already (relative, no part starting
// with '.', no empty part) is taken as it is, without splitting it.
std::string lexicallyNormalText(std::string_view text);

}  // namespace Kelvane::Engine
