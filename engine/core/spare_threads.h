#pragma once
// Threads made before they are needed. Making a thread takes the dynamic
// loader's lock (for the new thread's thread-local storage), and a library
// being loaded on another thread holds that lock for the whole load: a
// program that loads libraries on one thread while it hands work to others
// makes those others first, while the lock is free, and hands the work over
// later without making anything.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Kelvane::Engine {

class SpareThreads {
public:
    // Starts `count` threads that wait for work; while this lives,
    // SpareThreads::start hands work to them. One at a time.
    explicit SpareThreads(unsigned count);
    // Ends the threads no work was given to (those given work are joined by
    // whoever holds them).
    ~SpareThreads();
    SpareThreads(const SpareThreads&) = delete;
    SpareThreads& operator=(const SpareThreads&) = delete;

    // A thread that runs `work`: a spare one when there is one left, else a
    // new one (which may throw std::system_error, as std::thread does).
    static std::thread start(std::function<void()> work);

private:
    struct Slot;  // where a waiting thread's work is handed over
    struct Spare {
        std::thread thread;
        std::shared_ptr<Slot> slot;
    };
    std::mutex mutex_;
    std::vector<Spare> spares_;  // the waiting ones; taken from the back
};

}  // namespace Kelvane::Engine
