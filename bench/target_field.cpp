// A frame of the demo level with N extra destroyable targets like its boards
// (11 objects each: colliders, painted discs, a post and a world-space health
// bar), cloned from the level's first board onto a grid behind the route.
// Headless, every engine and game service installed. Goal: the cost per
// target flat across N (within 20%) and 1,000 targets at most 0.25 ms a frame.
//
// Counters: per_target = frame time / N; allocations_per_frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/allocation_counter.h"

#include "engine/runtime/runtime.h"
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
    if (!board) {
        state.SkipWithError("the demo level has no Targets/Board1");
        return;
    }
    Transform& parent = world.find("Targets")->transform();
    for (int i = 0; i < targets; ++i) {
        Vec3 at(static_cast<float>(i % 100) * 3.0f, 1.5f, 400.0f + static_cast<float>(i / 100) * 3.0f);
        world.instantiate(*board, at, board->transform().rotation(), &parent);
    }
    for (int i = 0; i < 3; ++i) runtime.driver().step();  // first-frame hooks, the controller's start
    Kelvane::Bench::stepFramesCountingAllocations(state, [&] { runtime.driver().step(); });
    state.counters["per_target"] = benchmark::Counter(static_cast<double>(state.iterations()) * targets,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame_DestroyableTargets)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
