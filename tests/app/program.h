#pragma once
// Runs the built `kelvane` program and captures what it printed.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace Kelvane::Test {

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Sets (or, with nullopt, removes) an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Runs kelvane with these arguments in the source folder, so "content" is
// the repository's content.
ProgramResult runKelvane(const std::vector<std::string>& args);
// The same for the program at `path`.
ProgramResult runProgramAt(const std::string& path, const std::vector<std::string>& args);

// The built `kelvane` program's path.
std::string kelvanePath();

// $XDG_CONFIG_HOME of every run: a folder of this test program, so no run
// touches the user's own preferences.
std::string configHome();

// A fresh file path in a temporary folder of this test program.
std::string scratchFile(const std::string& name);
std::string readFile(const std::string& path);
std::string sourcePath(const std::string& relative);

}  // namespace Kelvane::Test
