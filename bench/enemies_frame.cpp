// One headless frame of a level with 1,000 active enemies around the player:
// half walk their paths, half fly about their boxes, every one turns its
// body and head toward the player and counts down its attack timer, and a
// tenth are closing in on the player for a blow (their approach never ends
// within the run). Walks and flights are long, so a steady frame starts no
// new one.
//
// Items are enemies × frames: the time per item is the cost of one enemy in
// one frame, the frame's engine work included. Goal: at most 1 µs per enemy
// per frame in a Release build, and 0 heap allocations per steady frame
// (counted by replacing the global operator new and delete of this program).
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/enemy_field.h"

#include "engine/runtime/runtime.h"
#include "game/flow/register_game_classes.h"
#include "game/player/player.h"
#include "game/targets/attack_type.h"
#include "game/targets/enemy.h"
#include "game/targets/enemy_path.h"
#include "game/targets/flier.h"

namespace {

using namespace Kelvane;
using namespace Kelvane::Engine;

constexpr int kEnemies = 1000;

void BM_EnemiesFrame(benchmark::State& state) {
    registerGameClasses();
    Runtime runtime;
    World& world = runtime.world();
    auto& player = world.createObject("Player").addComponent<KLVPlayer>();
    Transform& head = world.createObject("Head", &player.transform()).transform();
    head.setLocalPosition({0, 1.6f, 0});
    player.playerHead = &head;
    Transform& points = world.createObject("PathPoints").transform();
    for (const Vec3 at : {Vec3{-500, 0, 0}, Vec3{500, 0, 0}, Vec3{0, 0, 500}})
        world.createObject("Point", &points).transform().setPosition(at);
    for (int i = 0; i < kEnemies; ++i) Bench::addEnemy(world, i, points);
    for (int i = 0; i < 120; ++i) runtime.driver().step();  // every walk, flight and approach under way

    Bench::stepFramesCountingAllocations(state, [&] { runtime.driver().step(); });
    state.SetItemsProcessed(state.iterations() * kEnemies);
    int approaching = 0;
    for (KLVEnemy* e : world.findObjectsOfType<KLVEnemy>()) approaching += e->isAttacking;
    state.counters["approaching"] = approaching;
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
