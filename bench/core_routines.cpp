// Timed routines: time per resumed routine per frame with 100,000 live
// routines, and the cost of holding routines whose waits are not over.
//
// Goal: at most 50 ns per resumed routine. Each iteration is one frame
// (World::step); items processed = routines resumed (or held), and
// "per_routine" shows the time per routine directly.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"

using namespace Kelvane::Engine;

namespace {

constexpr int kRoutines = 100000;
constexpr int kPerComponent = 100;

class Looper : public Component {
    KLV_COMPONENT(Looper, Component)
public:
    long long resumed = 0;
    Routine everyFrame() {
        for (;;) {
            ++resumed;
            co_await NextFrame{};
        }
    }
    Routine zeroWaits() {
        for (;;) {
            ++resumed;
            co_await WaitSeconds{0};
        }
    }
    Routine waitsLong() { co_await WaitSeconds{1e9f}; }
};
KLV_DEFINE_COMPONENT(Looper)

template <class Start>
void runFrames(benchmark::State& state, Start start) {
    World world;
    for (int c = 0; c < kRoutines / kPerComponent; ++c) {
        Looper& looper = world.createObject("Looper").addComponent<Looper>();
        for (int r = 0; r < kPerComponent; ++r) start(looper);
    }
    world.step(1.0 / 60);  // past the first waits
    for (auto _ : state) world.step(1.0 / 60);
    const double routines = static_cast<double>(state.iterations()) * kRoutines;
    state.SetItemsProcessed(static_cast<std::int64_t>(routines));
    state.counters["per_routine"] =
        benchmark::Counter(routines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Routines100k_ResumedEveryFrame_NextFrame(benchmark::State& state) {
    runFrames(state, [](Looper& l) { l.startRoutine("loop", l.everyFrame()); });
}
BENCHMARK(BM_Routines100k_ResumedEveryFrame_NextFrame)->Unit(benchmark::kMicrosecond);

void BM_Routines100k_ResumedEveryFrame_ZeroSecondWait(benchmark::State& state) {
    runFrames(state, [](Looper& l) { l.startRoutine("loop", l.zeroWaits()); });
}
BENCHMARK(BM_Routines100k_ResumedEveryFrame_ZeroSecondWait)->Unit(benchmark::kMicrosecond);

void BM_Routines100k_HeldWithWaitNotOver(benchmark::State& state) {
    runFrames(state, [](Looper& l) { l.startRoutine("wait", l.waitsLong()); });
}
BENCHMARK(BM_Routines100k_HeldWithWaitNotOver)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
