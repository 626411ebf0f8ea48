// Restarting a level again and again keeps memory flat: each restart frees
// what the last one made, and the records kept for the report are bounded.
#include <gtest/gtest.h>

#include <malloc.h>

#include "engine/audio/headless_audio_backend.h"
#include "engine/runtime/runtime.h"
#include "game/flow/register_game_classes.h"
#include "tests/app/program.h"

namespace Kelvane::Test {
namespace {

std::size_t heapInUse() { return mallinfo2().uordblks; }

void restartTimes(Engine::Runtime& runtime, int times) {
    for (int i = 0; i < times; ++i) {
        runtime.world().loadScene(runtime.world().activeSceneName());
        for (int frame = 0; frame < 5; ++frame) runtime.driver().step();
    }
}

TEST(RestartMemory, RepeatedRestartsOfEachDemoLevelKeepTheHeapFlat) {
    registerGameClasses();
    constexpr int kRestarts = 400;
    std::size_t unrecorded = 0;
    for (const char* scene : {"ShootingRange", "Demo", "RouteDemo"}) {
        Engine::RuntimeOptions options;
        options.contentRoot = sourcePath("content");
        Engine::Runtime runtime(std::move(options));
        // A small record, so the test reaches the bound the way hours of play would.
        runtime.audioBackend().setPlayLimit(16);
        ASSERT_TRUE(runtime.loadScene(scene)) << scene;
        // The first restarts fill caches (assets, names, pools) that are then reused.
        restartTimes(runtime, 30);
        const std::size_t before = heapInUse();
        restartTimes(runtime, kRestarts);
        const std::size_t after = heapInUse();
        const double perRestart = (static_cast<double>(after) - static_cast<double>(before)) / kRestarts;
        // Before the bound it was about 200 bytes a restart (the sounds each start plays).
        EXPECT_LT(perRestart, 32) << scene << ": " << before << " bytes in use, then " << after;
        // RouteDemo plays no sound at its start; the others fill the record.
        const auto& backend = runtime.audioBackend();
        EXPECT_LE(backend.plays().size(), 16u) << scene;
        if (backend.unrecordedPlays() > 0) {
            EXPECT_EQ(backend.plays().size(), 16u) << scene;
        }
        unrecorded += backend.unrecordedPlays();
    }
    EXPECT_GT(unrecorded, 0u) << "the levels' sounds reached the bound";
}

TEST(RestartMemory, TheLogKeepsItsFirstLinesAndCountsTheRest) {
    Engine::Log log;
    for (std::size_t i = 0; i < Engine::Log::kMaxEntries + 5; ++i) log.warning("line " + std::to_string(i));
    EXPECT_EQ(log.entries().size(), Engine::Log::kMaxEntries);
    EXPECT_EQ(log.entries().front().text, "line 0");
    EXPECT_EQ(log.dropped(), 5u);
}

}  // namespace
}  // namespace Kelvane::Test
