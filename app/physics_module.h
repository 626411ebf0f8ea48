#pragma once
// Loading the libraries a headless run needs while it reads its level.
#include <thread>

namespace Kelvane::App {

// Loads the physics module with Bullet and the sound library on a thread of
// its own, so that the dynamic loader's work (Bullet's libraries alone take
// thousands of symbol look-ups) overlaps reading the level instead of
// holding up its first collider and first sound. Nothing changes but when
// they are loaded: a library that cannot be loaded is reported by the load
// that needs it, with the same reason, and only if it is needed. The
// destructor waits for the thread.
class LibrariesLoadedAhead {
public:
    LibrariesLoadedAhead();
    ~LibrariesLoadedAhead();
    LibrariesLoadedAhead(const LibrariesLoadedAhead&) = delete;
    LibrariesLoadedAhead& operator=(const LibrariesLoadedAhead&) = delete;

private:
    std::thread thread_;
};

}  // namespace Kelvane::App
