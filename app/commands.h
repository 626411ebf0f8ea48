#pragma once
// The commands of the `kelvane` program. Each returns the exit status and
// writes its output and errors to the given streams.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window_commands.h"

namespace Kelvane::App {

// Parses the arguments (without the program name) and runs the command;
// `play` in a window and `shot` go through `window`.
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const WindowCommands& window);

// The last resort around a command: an exception that escapes it is
// printed as an internal error and gives status 3, never an abort.
int runGuarded(const std::function<int()>& command, std::ostream& err);

int listScenes(const Options& options, std::ostream& out, std::ostream& err);
int checkFiles(const Options& options, std::ostream& out, std::ostream& err);
int runScene(const Options& options, std::ostream& out, std::ostream& err);
// In a window through `play`, or headless with autoplay when none opens.
int playScene(const Options& options, const WindowCommands::PlayCommand& play, std::ostream& out, std::ostream& err);

}  // namespace Kelvane::App
