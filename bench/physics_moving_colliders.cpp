// The cost of one frame in which colliders move with their objects: the
// game moves every moving object, then the frame's physics step brings the
// colliders in step. Still colliders in the same world should cost little.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace Kelvane::Engine;

struct Scene {
    Scene(int moving, int still) {
        for (int i = 0; i < still; ++i) {
            GameObject& o = world.createObject("Still");
            o.transform().setPosition({static_cast<float>(i % 100) * 3, -10, static_cast<float>(i / 100) * 3});
            o.addComponent<BoxCollider>();
        }
        for (int i = 0; i < moving; ++i) {
            GameObject& o = world.createObject("Mover");
            o.transform().setPosition({static_cast<float>(i % 40) * 3, 0, static_cast<float>(i / 40) * 3});
            o.addComponent<BoxCollider>();
            movers.push_back(&o.transform());
        }
        world.step(0.02);
    }
    void frame() {
        t += 0.02f;
        for (Transform* m : movers) m->translate({0.01f, 0, std::sin(t) * 0.01f});
        world.step(0.02);  // one physics step
    }
    World world;
    PhysicsWorld physics{world};
    std::vector<Transform*> movers;
    float t = 0;
};

void BM_FrameWithMovingColliders(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) scene.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));  // per moving collider
    state.SetLabel("moving, still");
}
BENCHMARK(BM_FrameWithMovingColliders)->Args({1000, 0})->Args({1000, 9000})->Unit(benchmark::kMicrosecond);

// The physics part alone: bringing the moved colliders in step (what every
// step and the first query after a move do).
void BM_SyncMovedColliders(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.t += 0.02f;
        for (Transform* m : scene.movers) m->translate({0.01f, 0, std::sin(scene.t) * 0.01f});
        scene.physics.syncTransforms();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));  // per moving collider
}
BENCHMARK(BM_SyncMovedColliders)->Args({1000, 0})->Args({1000, 9000})->Unit(benchmark::kMicrosecond);

void BM_FrameWithStillColliders(benchmark::State& state) {
    Scene scene(0, static_cast<int>(state.range(0)));
    for (auto _ : state) scene.frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));  // per still collider
}
BENCHMARK(BM_FrameWithStillColliders)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
