// A frame of the demo level with N extra destroyable targets like its boards
// (11 objects each: colliders, painted discs, a post and a world-space health
// bar), cloned from the level's first board onto a grid behind the route.
// Headless, every engine and game service installed. Goal: the cost per
// target flat across N (within 20%) and 1,000 targets at most 0.25 ms a frame.
//
// The level is first played into the state it then keeps: nobody shoots, so
// the player falls in the first wave and the end screen stays (about 15 s of
// play). Timed before that, a run would measure the ride and the wave at one
// N and the end screen at another, since the frames timed are as many as fit
// in the benchmark's time. N = 0 is the level's own frame.
//
// Counters: per_target = frame time / N; added_per_target = (frame time − the
// same level's frame without the boards, timed in the same run just before
// they are cloned) / N, what one target adds to a frame; allocations_per_frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/allocation_counter.h"

#include "engine/runtime/runtime.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"

using namespace Kelvane::Engine;

namespace {

// The content folder: KELVANE_BENCH_CONTENT when set (to run two builds on
// the same content), else this tree's.
std::string contentRoot() {
    const char* set = std::getenv("KELVANE_BENCH_CONTENT");
    return set && *set ? set : KELVANE_SOURCE_DIR "/content";
}

RuntimeOptions demoOptions() {
    RuntimeOptions o;
    o.contentRoot = contentRoot();
    return o;
}

// Steps until the level's end screen has stood for a few seconds; false if
// it never came.
bool playIntoTheEnd(Runtime& runtime, const Kelvane::KLVGameController& controller) {
    constexpr int kMostFrames = 60 * 60, kAfterTheEnd = 5 * 60;
    int after = 0;
    for (int i = 0; i < kMostFrames && after < kAfterTheEnd; ++i) {
        runtime.driver().step();
        if (controller.isGameOver) ++after;
    }
    return after == kAfterTheEnd;
}

// Seconds per frame, over at least `least` seconds of frames.
double timeFrames(Runtime& runtime, double least) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    double spent = 0;
    while (spent < least) {
        for (int i = 0; i < 100; ++i) runtime.driver().step();
        frames += 100;
        spent = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return spent / static_cast<double>(frames);
}

void BM_Frame_DestroyableTargets(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    Kelvane::registerGameClasses();
    Runtime runtime(demoOptions());
    if (!runtime.loadScene("Demo")) {
        state.SkipWithError("the demo level does not load");
        return;
    }
    World& world = runtime.world();
    GameObject* board = world.find("Targets/Board1");
    const auto controllers = world.findObjectsOfType<Kelvane::KLVGameController>();
    if (!board || controllers.empty()) {
        state.SkipWithError("the demo level has no Targets/Board1 or no game controller");
        return;
    }
    if (!playIntoTheEnd(runtime, *controllers.front())) {
        state.SkipWithError("the demo level did not come to its end screen within a minute of play");
        return;
    }
    const double emptyFrame = targets > 0 ? timeFrames(runtime, 0.5) : 0;  // as long as the frames timed
    Transform& parent = world.find("Targets")->transform();
    for (int i = 0; i < targets; ++i) {
        Vec3 at(static_cast<float>(i % 100) * 3.0f, 1.5f, 400.0f + static_cast<float>(i / 100) * 3.0f);
        world.instantiate(*board, at, board->transform().rotation(), &parent);
    }
    for (int i = 0; i < 3; ++i) runtime.driver().step();  // the clones' first-frame hooks
    const auto start = std::chrono::steady_clock::now();
    Kelvane::Bench::stepFramesCountingAllocations(state, [&] { runtime.driver().step(); });
    if (targets == 0) return;
    const double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["per_target"] = benchmark::Counter(static_cast<double>(state.iterations()) * targets,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["added_per_target"] = (frame - emptyFrame) / targets * 1e9;  // ns
}
BENCHMARK(BM_Frame_DestroyableTargets)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
