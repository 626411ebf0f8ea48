// One headless frame of a level with 1,000 projectiles in flight over a
// field of 1,000 box colliders, together with the 1,000 enemies of the
// enemies benchmark. Every projectile moves along its own axes and sweeps the
// line from its last position to its new one through the field's broadphase;
// the lines pass just over the boxes and strike none, so a steady frame
// clones and destroys nothing.
//
// BM_ProjectilesAndEnemiesFrame: items are frames; goal at most 1 ms per frame
// in all in a Release build, with 0 heap allocations per steady frame.
// BM_ProjectilesFrame: the projectiles alone, items are projectiles × frames.
// BM_ProjectileLaunchAndHit: a projectile cloned from its template, flying
// into a wall and destroyed there (with its hit effect cloned and removed);
// the counter gives the heap allocations of one projectile's whole life.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/enemy_field.h"

#include "engine/physics/box_collider.h"
#include "engine/runtime/runtime.h"
#include "game/flow/register_game_classes.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/presentation/remove_after_time.h"
#include "game/targets/attack_type.h"
#include "game/targets/enemy.h"
#include "game/targets/enemy_path.h"
#include "game/targets/flier.h"
#include "game/targets/projectile.h"

namespace {

using namespace Kelvane;
using namespace Kelvane::Engine;

constexpr int kCount = 1000;
constexpr int kFieldSide = 32;  // 32 × 32 boxes, of which the first 1,000
constexpr float kSpacing = 3;

struct Level {
    Runtime runtime;
    KLVPlayer* player = nullptr;
    Transform* aim = nullptr;  // what the projectiles were shot at: not the player

    explicit Level(int boxes = kCount) {
        registerGameClasses();
        World& world = runtime.world();
        player = &world.createObject("Player").addComponent<KLVPlayer>();
        KLVWeapon& rifle = world.createDetached("Rifle").addComponent<KLVWeapon>();
        player->weapons = {Ref<KLVWeapon>(&rifle)};
        aim = &world.createObject("Aim").transform();
        // Boxes 2 units high on a grid; the projectiles fly at 2.5.
        for (int i = 0; i < boxes; ++i) {
            GameObject& o = world.createObject("Box");
            o.transform().setPosition(
                {static_cast<float>(i % kFieldSide) * kSpacing, 1, static_cast<float>(i / kFieldSide) * kSpacing});
            o.addComponent<BoxCollider>().size = {1, 2, 1};
        }
    }

    void addEnemies() {
        World& world = runtime.world();
        Transform& points = world.createObject("PathPoints").transform();
        for (const Vec3 at : {Vec3{-500, 0, 0}, Vec3{500, 0, 0}, Vec3{0, 0, 500}})
            world.createObject("Point", &points).transform().setPosition(at);
        for (int i = 0; i < kCount; ++i) Bench::addEnemy(world, i, points);
    }

    // Slow enough to stay over the field for any run: a line of 1/60 unit
    // each frame along a row of boxes.
    void addProjectiles() {
        World& world = runtime.world();
        for (int i = 0; i < kCount; ++i) {
            GameObject& o = world.createDetached("Projectile");
            o.transform().setPosition(
                {static_cast<float>(i % kFieldSide) * kSpacing, 2.5f, static_cast<float>(i / kFieldSide) * kSpacing});
            auto& p = o.addComponent<KLVProjectile>();
            p.speedRange = {1, 1};
            p.currentTarget = aim;
            p.shotByPlayer = player;
            world.addToScene(o);
        }
    }

    void settle() {
        for (int i = 0; i < 120; ++i) runtime.driver().step();
    }
};

void BM_ProjectilesAndEnemiesFrame(benchmark::State& state) {
    Level level;
    level.addEnemies();
    level.addProjectiles();
    level.settle();
    Bench::stepFramesCountingAllocations(state, [&] { level.runtime.driver().step(); });
    state.counters["projectiles"] =
        static_cast<double>(level.runtime.world().findObjectsOfType<KLVProjectile>().size());
}
BENCHMARK(BM_ProjectilesAndEnemiesFrame)->Unit(benchmark::kMicrosecond);

// The argument is the number of boxes in the field.
void BM_ProjectilesFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    level.addProjectiles();
    level.settle();
    Bench::stepFramesCountingAllocations(state, [&] { level.runtime.driver().step(); });
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["projectiles"] =
        static_cast<double>(level.runtime.world().findObjectsOfType<KLVProjectile>().size());
}
BENCHMARK(BM_ProjectilesFrame)->Arg(0)->Arg(100)->Arg(kCount)->Unit(benchmark::kMicrosecond);

void BM_ProjectileLaunchAndHit(benchmark::State& state) {
    Level level;
    World& world = level.runtime.world();
    GameObject& spark = world.createDetached("Spark");
    spark.addComponent<KLVRemoveAfterTime>().removeAfterTime = 0;
    GameObject& shape = world.createDetached("Bullet");
    auto& bullet = shape.addComponent<KLVProjectile>();
    bullet.hitEffect = &spark;
    GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0, 50, 10});
    wall.addComponent<BoxCollider>().size = {10, 10, 0.1f};
    level.settle();
    const long long before = Bench::heapAllocations();
    for (auto _ : state) {
        // At 100 units a second from 5 units away: it strikes in the third frame.
        KLVProjectile& shot = world.instantiate(bullet, Vec3{0, 50, 5}, Quat{1, 0, 0, 0});
        shot.currentTarget = &wall.transform();
        shot.shotByPlayer = level.player;
        for (int frame = 0; frame < 4; ++frame) level.runtime.driver().step();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocations_per_projectile"] = benchmark::Counter(
        static_cast<double>(Bench::heapAllocations() - before) / static_cast<double>(state.iterations()));
    state.counters["left_in_flight"] = static_cast<double>(world.findObjectsOfType<KLVProjectile>().size());
}
BENCHMARK(BM_ProjectileLaunchAndHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
