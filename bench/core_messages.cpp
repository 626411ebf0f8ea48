// Message dispatch by name: time per delivered message.
//
// Goal: at most 30 ns per delivered message, with no heap allocation (see
// bench_core_allocations for the count). Each figure is per delivered message
// (items processed = handlers called); "per_message" shows it directly.
#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/core/core.h"

using namespace Kelvane::Engine;

namespace {

class Damageable : public Component {
    KLV_COMPONENT(Damageable, Component)
public:
    int health = 1 << 30;
    void ChangeHealth(int amount) { health += amount; }
    void Ping() {}
    void SetBonusMultiplier(int m) { health += m; }
    static void describe(ClassBuilder<Damageable>& c) {
        c.handler<&Damageable::Ping>("Ping");
        c.handler<&Damageable::SetBonusMultiplier>("SetBonusMultiplier");
        c.handler<&Damageable::ChangeHealth>("ChangeHealth");
    }
};
KLV_DEFINE_COMPONENT(Damageable)

class Inert : public Component {
    KLV_COMPONENT(Inert, Component)
};
KLV_DEFINE_COMPONENT(Inert)

void reportPerDelivery(benchmark::State& state, int handlersPerSend) {
    const auto delivered = static_cast<double>(state.iterations()) * handlersPerSend;
    state.SetItemsProcessed(static_cast<std::int64_t>(delivered));
    state.counters["per_message"] =
        benchmark::Counter(delivered, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sends the message to `target` once an iteration, its name interned before
// the loop; `handlersPerSend` of the object's components answer each send.
void timeSends(benchmark::State& state, GameObject& target, std::string_view message, MessageArg arg,
               int handlersPerSend) {
    const Name name(message);
    for (auto _ : state) benchmark::DoNotOptimize(target.sendMessage(name, arg));
    reportPerDelivery(state, handlersPerSend);
}

// One receiver; a float sent to an integer handler (rounded to even).
void BM_Message_FloatToIntHandler_OneReceiver(benchmark::State& state) {
    World world;
    GameObject& target = world.createObject("Enemy");
    target.addComponent<Damageable>();
    timeSends(state, target, "ChangeHealth", MessageArg::of(-2.5f), 1);
}
BENCHMARK(BM_Message_FloatToIntHandler_OneReceiver);

// Four components, two of which answer; the name is looked up in the handler
// tables of all four.
void BM_Message_TwoReceiversAmongFourComponents(benchmark::State& state) {
    World world;
    GameObject& target = world.createObject("Enemy");
    target.addComponent<Inert>();
    target.addComponent<Damageable>();
    target.addComponent<Inert>();
    target.addComponent<Damageable>();
    timeSends(state, target, "ChangeHealth", MessageArg::of(3), 2);
}
BENCHMARK(BM_Message_TwoReceiversAmongFourComponents);

// The hit path: a collider's object and its three ancestors, one receiver each.
void BM_Message_UpwardsThroughFourObjects(benchmark::State& state) {
    World world;
    Transform* parent = nullptr;
    GameObject* leaf = nullptr;
    for (const char* name : {"Enemy", "Body", "Chest", "Head"}) {
        leaf = &world.createObject(name, parent);
        leaf->addComponent<Damageable>();
        parent = &leaf->transform();
    }
    const Name bonus("SetBonusMultiplier");
    const MessageArg two = MessageArg::of(2);
    for (auto _ : state) benchmark::DoNotOptimize(leaf->sendMessageUpwards(bonus, two));
    reportPerDelivery(state, 4);
}
BENCHMARK(BM_Message_UpwardsThroughFourObjects);

// As a caller that writes Name("...") at the call: the name is interned again
// on every send (a hash look-up, no allocation).
void BM_Message_NameInternedAtEachSend(benchmark::State& state) {
    World world;
    GameObject& target = world.createObject("Enemy");
    target.addComponent<Damageable>();
    for (auto _ : state) benchmark::DoNotOptimize(target.sendMessage(Name("SetBonusMultiplier"), MessageArg::of(2)));
    reportPerDelivery(state, 1);
}
BENCHMARK(BM_Message_NameInternedAtEachSend);

}  // namespace

BENCHMARK_MAIN();
