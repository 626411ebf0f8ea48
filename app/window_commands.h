#pragma once
// The commands that open a window: `play` in a window and `shot` (a GL
// context for the picture). The windowed program `kelvane-window` runs them
// in its own process; `kelvane` hands them over to it, so its headless
// commands never load the window, GL and audio libraries.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"

namespace Kelvane::App {

// The windowed program's file name, found beside `kelvane`.
inline constexpr const char* kWindowProgramName = "kelvane-window";

struct WindowPlayOutcome {
    bool opened = false;  // false: no window could be opened (reason says why); nothing was played
    int status = 0;       // the exit status, once opened
    std::string reason;
};

struct WindowCommands {
    using PlayCommand = std::function<WindowPlayOutcome(const Options&, std::ostream& out, std::ostream& err)>;
    using ShotCommand = std::function<int(const Options&, std::ostream& out, std::ostream& err)>;
    // Plays `options.run.scene` (already resolved to a name or a file).
    PlayCommand play;
    // Runs the scene headless for --seconds, then draws that frame offscreen
    // (no display needed) into a PNG file; the exit status.
    ShotCommand shot;
};

// Commands that replace this process by the windowed program beside it,
// given `args` (the program's arguments, without its name). `play` does so
// only when a desktop display is named. When the windowed program cannot be
// started they come back: `play` with the reason (its file and the system's
// error), `shot` with status 1 after printing that reason.
WindowCommands handOverToWindowProgram(std::vector<std::string> args);

}  // namespace Kelvane::App
