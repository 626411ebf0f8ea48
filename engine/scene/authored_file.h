#pragma once
// Reading a file an author wrote (scene, template, scene list, input map,
// input script, animation clip, preferences). Only a regular file is read:
// a named pipe, a device or a folder is refused before anything waits on it,
// and a file larger than kMaxAuthoredFileBytes is refused before it is read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace Kelvane::Engine {

inline constexpr std::size_t kMaxAuthoredFileBytes = std::size_t{64} << 20;  // 64 MiB

// Why a file at `path` cannot be read as a file: "" for a regular file (links
// followed), else "does not exist", "is a folder, not a file", "is a named
// pipe, not a regular file", ...
std::string whyNotARegularFile(const std::filesystem::path& path);

// The whole file into `text`; false with a reason ("is a named pipe, not a
// regular file", "does not exist", ...) in `error`, without the file name.
bool readAuthoredFile(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace Kelvane::Engine
