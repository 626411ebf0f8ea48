#pragma once
// Runs the built `kelvane` program and captures what it printed.
#include <string>
#include <vector>

namespace Kelvane::Test {

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs kelvane with these arguments in the source folder, so "content" is
// the repository's content.
ProgramResult runKelvane(const std::vector<std::string>& args);

// $XDG_CONFIG_HOME of every run: a folder of this test program, so no run
// touches the user's own preferences.
std::string configHome();

// A fresh file path in a temporary folder of this test program.
std::string scratchFile(const std::string& name);
std::string readFile(const std::string& path);
std::string sourcePath(const std::string& relative);

}  // namespace Kelvane::Test
