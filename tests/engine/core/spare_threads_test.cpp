// Work handed to spare threads runs on threads made before it was asked for:
// no thread is made while spares are left, and those never used end with
// their owner.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/spare_threads.h"

namespace Kelvane::Engine {
namespace {

// The threads this process has now.
long threadsNow() {
    long n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Threads that have ended may linger in the list for a moment after a join.
void expectThreadsSoon(long expected) {
    for (int i = 0; i < 2000 && threadsNow() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(threadsNow(), expected);
}

TEST(SpareThreads, WorkGoesToTheSparesMadeBeforeThenToNewThreadsAndUnusedSparesEndWithTheirOwner) {
    const long before = threadsNow();
    std::atomic<bool> hold{true};
    std::atomic<int> ran{0};
    auto work = [&] {
        while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
    };
    std::vector<std::thread> started;
    {
        SpareThreads spares(3);
        EXPECT_EQ(threadsNow(), before + 3);
        started.push_back(SpareThreads::start(work));
        started.push_back(SpareThreads::start(work));
        EXPECT_EQ(threadsNow(), before + 3) << "two spares taken, none made";
        for (const std::thread& t : started) {
            EXPECT_TRUE(t.joinable());
            EXPECT_NE(t.get_id(), std::this_thread::get_id());
        }
    }
    // The spare left over has ended; the two taken still run their work.
    expectThreadsSoon(before + 2);
    started.push_back(SpareThreads::start(work));
    EXPECT_EQ(threadsNow(), before + 3) << "no spares left: a thread is made";
    EXPECT_EQ(ran, 0);
    hold = false;
    for (std::thread& t : started) t.join();
    EXPECT_EQ(ran, 3);
    expectThreadsSoon(before);
}

}  // namespace
}  // namespace Kelvane::Engine
