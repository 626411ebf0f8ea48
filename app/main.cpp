// The `kelvane` program: plays, runs headless and checks scenes.
#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Kelvane::App::runGuarded([&] { return Kelvane::App::runProgram(args, std::cout, std::cerr); }, std::cerr);
}
