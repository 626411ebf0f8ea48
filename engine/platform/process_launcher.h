#pragma once
// Starts a program with an argument list, never through a shell. The real
// launcher uses posix_spawnp and reaps finished children without blocking
// (in a web page it only opens addresses given to xdg-open, in a new tab);
// tests inject one that only records what it was asked to start.
#include <string>
#include <vector>

namespace Kelvane::Engine {

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // argv[0] is the program, looked up on PATH. False with a reason in
    // `error` when it could not be started.
    virtual bool launch(const std::vector<std::string>& argv, std::string& error) = 0;
};

class SpawnLauncher : public ProcessLauncher {
public:
    ~SpawnLauncher() override;
    bool launch(const std::vector<std::string>& argv, std::string& error) override;

private:
    void reap();
    std::vector<int> children_;
};

}  // namespace Kelvane::Engine
