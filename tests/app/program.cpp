#include "tests/app/program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Kelvane::Test {

namespace fs = std::filesystem;

namespace {

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The test process's scratch folder, made at first use and removed when the
// process ends, so runs leave nothing behind in the temporary folder.
class ScratchFolder {
public:
    ScratchFolder()
        : owner_(::getpid()), path_(fs::temp_directory_path() / ("kelvane_test_app_" + std::to_string(owner_))) {
        // A folder of an earlier process of the same number is left over: start afresh.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // A forked child that exits normally must not take its parent's folder.
        if (::getpid() != owner_) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    pid_t owner_;
    fs::path path_;
};

const fs::path& scratchDir() {
    static const ScratchFolder folder;
    return folder.path();
}

}  // namespace

std::string configHome() { return (scratchDir() / "config").string(); }

std::string sourcePath(const std::string& relative) { return (fs::path(KELVANE_SOURCE_DIR) / relative).string(); }

std::string scratchFile(const std::string& name) {
    static int counter = 0;
    return (scratchDir() / (std::to_string(++counter) + "_" + name)).string();
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string kelvanePath() { return std::string(KELVANE_BINARY_DIR) + "/kelvane"; }

ProgramResult runKelvane(const std::vector<std::string>& args) { return runProgramAt(kelvanePath(), args); }

ProgramResult runProgramAt(const std::string& path, const std::vector<std::string>& args) {
    std::string out = scratchFile("stdout.txt"), err = scratchFile("stderr.txt");
    // A run that hangs is cut off after two minutes (status 124, a failure).
    // The program's own preferences store lives in the test's scratch folder,
    // never in the user's configuration.
    std::string command = "cd " + shellQuoted(KELVANE_SOURCE_DIR) + " && XDG_CONFIG_HOME=" + shellQuoted(configHome()) +
                          " timeout -k 5 120 " + shellQuoted(path);
    for (const std::string& a : args) command += " " + shellQuoted(a);
    command += " >" + shellQuoted(out) + " 2>" + shellQuoted(err);
    int raw = std::system(command.c_str());
    ProgramResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace Kelvane::Test
