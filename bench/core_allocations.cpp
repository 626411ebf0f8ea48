// Heap allocations in a steady state, counted by replacing the global
// operator new and delete of this program.
//
// Goal: zero heap allocations per steady-state frame. The steady frame has
// 1,000 components with frame hooks that send messages by name, 2,000 routines
// waiting one frame or a short scaled time, and operations invoked by name
// that schedule themselves again. The counters report allocations per frame
// and per delivered message; the goal for both is 0.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include "engine/core/core.h"

using namespace Kelvane::Engine;

namespace {

class Target : public Component {
    KLV_COMPONENT(Target, Component)
public:
    int health = 1 << 30;
    void ChangeHealth(int amount) { health += amount; }
    static void describe(ClassBuilder<Target>& c) { c.handler<&Target::ChangeHealth>("ChangeHealth"); }
};
KLV_DEFINE_COMPONENT(Target)

// Sends a message up its tree every frame, runs two routines and keeps an
// operation invoked by name going.
class Busy : public Component {
    KLV_COMPONENT(Busy, Component)
public:
    long long ticks = 0;
    void onUpdate() override {
        static const Name changeHealth("ChangeHealth");
        gameObject().sendMessageUpwards(changeHealth, MessageArg::of(-1.5f));
    }
    void Tick() {
        ++ticks;
        invoke(Name("Tick"), 0.05f);
    }
    Routine everyFrame() {
        for (;;) co_await NextFrame{};
    }
    Routine shortWaits() {
        for (;;) co_await WaitSeconds{0.1f};
    }
    static void describe(ClassBuilder<Busy>& c) { c.handler<&Busy::Tick>("Tick"); }
};
KLV_DEFINE_COMPONENT(Busy)

void BM_Allocations_SteadyStateFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject& enemy = world.createObject("Enemy");
        enemy.addComponent<Target>();
        GameObject& head = world.createObject("Head", &enemy.transform());
        head.addComponent<Target>();
        Busy& busy = head.addComponent<Busy>();
        busy.startRoutine("frame", busy.everyFrame());
        busy.startRoutine("wait", busy.shortWaits());
        busy.invoke("Tick", 0.05f);
    }
    for (int i = 0; i < 120; ++i) world.step(1.0 / 60);  // every list at its steady size

    Kelvane::Bench::stepFramesCountingAllocations(state, [&] { world.step(1.0 / 60); });
}
BENCHMARK(BM_Allocations_SteadyStateFrame)->Unit(benchmark::kMicrosecond);

void BM_Allocations_PerDeliveredMessage(benchmark::State& state) {
    World world;
    GameObject& enemy = world.createObject("Enemy");
    enemy.addComponent<Target>();
    GameObject& head = world.createObject("Head", &enemy.transform());
    head.addComponent<Target>();
    const Name changeHealth("ChangeHealth");
    const long long before = Kelvane::Bench::heapAllocations();
    long long delivered = 0;
    for (auto _ : state) delivered += head.sendMessageUpwards(changeHealth, MessageArg::of(2.5f));
    const long long counted = Kelvane::Bench::heapAllocations() - before;
    state.SetItemsProcessed(delivered);
    state.counters["allocations_per_message"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(delivered));
}
BENCHMARK(BM_Allocations_PerDeliveredMessage);

}  // namespace

BENCHMARK_MAIN();
