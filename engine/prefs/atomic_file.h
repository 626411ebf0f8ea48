#pragma once
// Replacing a file so that a crash or a failed write never loses the old
// contents: write a temporary file in the same folder, flush it to the disk,
// then rename it over the target (and flush the folder).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Kelvane::Engine {

enum class AtomicWriteStep { CreateTemp, Write, Sync, Rename };

// Tests pass a hook that answers false to make a step fail as if the system
// had refused it.
using AtomicWriteHook = std::function<bool(AtomicWriteStep)>;

// Creates the folder when needed. False with a reason in `error` (and the
// target untouched, no temporary file left) when any step fails. A link is
// followed and the file it names replaced; a target that is a device or a
// named pipe is written in place (it cannot be replaced), and a pipe without
// a reader is an error, never a wait. Temporary files of earlier saves of
// this file whose process has gone (a save killed part way) are removed.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view contents, std::string& error,
                         const AtomicWriteHook& hook = {});

}  // namespace Kelvane::Engine
