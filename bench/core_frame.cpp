// Per-frame engine overhead: one World::step over 10,000 active components
// whose frame hook is empty, so the figure is the engine's own cost of
// walking them. Each iteration is one frame (the reported time is per frame);
// items processed = components updated, and "per_component" shows the time
// per component directly.
#include <benchmark/benchmark.h>

#include "engine/core/core.h"

using namespace Kelvane::Engine;

namespace {

class Idle : public Component {
    KLV_COMPONENT(Idle, Component)
public:
    void onUpdate() override {}
};
KLV_DEFINE_COMPONENT(Idle)

void BM_Frame_10kActiveComponentsWithEmptyUpdate(benchmark::State& state) {
    constexpr int kComponents = 10000;
    World world;
    // A spread of trees: 1,000 roots with 9 children each.
    for (int root = 0; root < kComponents / 10; ++root) {
        GameObject& r = world.createObject("Root");
        r.addComponent<Idle>();
        for (int child = 0; child < 9; ++child) world.createObject("Child", &r.transform()).addComponent<Idle>();
    }
    world.step(1.0 / 60);  // runs the first-frame hooks
    for (auto _ : state) world.step(1.0 / 60);
    const double updates = static_cast<double>(state.iterations()) * kComponents;
    state.SetItemsProcessed(static_cast<std::int64_t>(updates));
    state.counters["per_component"] =
        benchmark::Counter(updates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame_10kActiveComponentsWithEmptyUpdate)->Unit(benchmark::kMicrosecond);

// Half the objects inactive: an inactive component costs a skipped entry.
void BM_Frame_10kComponentsHalfOnInactiveObjects(benchmark::State& state) {
    constexpr int kComponents = 10000;
    World world;
    for (int i = 0; i < kComponents; ++i) {
        GameObject& o = world.createObject("Object");
        o.addComponent<Idle>();
        if (i % 2) o.setActive(false);
    }
    world.step(1.0 / 60);
    for (auto _ : state) world.step(1.0 / 60);
    const double updates = static_cast<double>(state.iterations()) * kComponents / 2;
    state.SetItemsProcessed(static_cast<std::int64_t>(updates));
    state.counters["per_active_component"] =
        benchmark::Counter(updates, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame_10kComponentsHalfOnInactiveObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
