#include "engine/platform/process_launcher.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace Kelvane::Engine {

SpawnLauncher::~SpawnLauncher() { reap(); }

bool SpawnLauncher::launch(const std::vector<std::string>& argv, std::string& error) {
    reap();
    if (argv.empty() || argv[0].empty()) {
        error = "no program to start";
        return false;
    }
#ifdef __EMSCRIPTEN__
    // A web page starts no programs; the browser opens addresses itself, in
    // a new tab that cannot reach back into this page.
    if (argv[0] == "xdg-open" && argv.size() == 2) {
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, argv[1].c_str());
        return true;
    }
    error = "a web page cannot start " + argv[0];
    return false;
#else
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int err = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (err != 0) {
        error = "cannot start " + argv[0] + ": " + std::strerror(err);
        return false;
    }
    children_.push_back(pid);
    return true;
#endif
}

// Collects the children that have finished; never waits for one that runs.
void SpawnLauncher::reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || r < 0;
    });
}

}  // namespace Kelvane::Engine
