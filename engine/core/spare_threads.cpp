#include "engine/core/spare_threads.h"

#include <condition_variable>
#include <system_error>
#include <utility>

namespace Kelvane::Engine {

struct SpareThreads::Slot {
    std::mutex mutex;
    std::condition_variable given;
    bool handedOver = false;
    std::function<void()> work;  // empty when the thread ends unused

    void waitAndRun() {
        std::function<void()> w;
        {
            std::unique_lock lock(mutex);
            given.wait(lock, [&] { return handedOver; });
            w = std::move(work);
        }
        if (w) w();
    }
    void handOver(std::function<void()> w) {
        std::lock_guard lock(mutex);
        work = std::move(w);
        handedOver = true;
        given.notify_one();
    }
};

namespace {

std::mutex gCurrentMutex;
SpareThreads* gCurrent = nullptr;  // the one start() takes from

}  // namespace

SpareThreads::SpareThreads(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        auto slot = std::make_shared<Slot>();
        try {
            spares_.push_back({std::thread([slot] { slot->waitAndRun(); }), slot});
        } catch (const std::system_error&) {
            break;  // no more to be had now: later work makes its own
        }
    }
    std::lock_guard lock(gCurrentMutex);
    if (!gCurrent) gCurrent = this;
}

SpareThreads::~SpareThreads() {
    {
        std::lock_guard lock(gCurrentMutex);
        if (gCurrent == this) gCurrent = nullptr;
    }
    for (Spare& spare : spares_) {
        spare.slot->handOver({});
        spare.thread.join();
    }
}

std::thread SpareThreads::start(std::function<void()> work) {
    Spare spare;
    {
        std::lock_guard lock(gCurrentMutex);
        if (gCurrent) {
            std::lock_guard own(gCurrent->mutex_);
            if (!gCurrent->spares_.empty()) {
                spare = std::move(gCurrent->spares_.back());
                gCurrent->spares_.pop_back();
            }
        }
    }
    if (!spare.slot) return std::thread(std::move(work));
    spare.slot->handOver(std::move(work));
    return std::move(spare.thread);
}

}  // namespace Kelvane::Engine
