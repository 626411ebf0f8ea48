/*
 * Makes the play and shot commands that replace this process with the windowed program through
 * execv. Each command holds its own copy of the arguments and ignores the options it is called
 * with, as the new program gets the same words. Control comes back only on failure: play then
 * returns the reason in its outcome, and shot prints it and returns 1.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/program_folder.h"
#include "app/window_commands.h"
#include "engine/platform/desktop_display.h"

namespace Kelvane::App {

namespace {

// Returns only when the windowed program cannot be started: the reason.
std::string execWindowProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string program = besideThisProgram(kWindowProgramName).string();
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here on.
    for (std::string& w : words) argv.push_back(w.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // What this process printed so far must come out before the new one's.
    out.flush();
    err.flush();
    execv(program.c_str(), argv.data());
    return "the windowed program " + program + " cannot be started: " + std::strerror(errno);
}

}  // namespace

WindowCommands handOverToWindowProgram(std::vector<std::string> args) {
    WindowCommands commands;
    commands.play = [args](const Options&, std::ostream& out, std::ostream& err) {
        if (!Engine::desktopDisplayNamed())
            return WindowPlayOutcome{false, 0, "no display is named (DISPLAY or WAYLAND_DISPLAY)"};
        return WindowPlayOutcome{false, 0, execWindowProgram(args, out, err)};
    };
    commands.shot = [args](const Options&, std::ostream& out, std::ostream& err) {
        err << "kelvane: " << execWindowProgram(args, out, err) << "\n";
        return 1;
    };
    return commands;
}

}  // namespace Kelvane::App
