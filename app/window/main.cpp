// `kelvane-window`: the `kelvane` program with the window, GL and OpenAL
// backends linked in; `kelvane play` and `kelvane shot` hand over to it.
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/window/shot.h"
#include "app/window/window_play.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const Kelvane::App::WindowCommands inThisProcess{Kelvane::App::playInWindow, Kelvane::App::shootScene};
    return Kelvane::App::runGuarded([&] { return Kelvane::App::runProgram(args, std::cout, std::cerr, inThisProcess); },
                                    std::cerr);
}
