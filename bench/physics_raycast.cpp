// Ray casts per second against a field of boxes: the first hit, and every
// hit along the ray.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace Kelvane::Engine;

// Boxes of size 1 scattered through a cube 100 units wide, and rays from
// points in it in every direction, up to 50 units: some hit, some miss.
struct Field {
    explicit Field(int colliders) {
        Random& random = world.random();
        for (int i = 0; i < colliders; ++i) {
            GameObject& o = world.createObject("Box");
            o.transform().setPosition(
                {random.range(-50.0f, 50.0f), random.range(-50.0f, 50.0f), random.range(-50.0f, 50.0f)});
            o.transform().setEulerAngles({random.range(0.0f, 360.0f), random.range(0.0f, 360.0f), 0});
            o.addComponent<BoxCollider>();
        }
        for (int i = 0; i < 1024; ++i) {
            Vec3 d{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
            rays.push_back({{random.range(-50.0f, 50.0f), random.range(-50.0f, 50.0f), random.range(-50.0f, 50.0f)},
                            glm::normalize(d)});
        }
        // A few frames, as in play: the broadphase settles its trees.
        for (int i = 0; i < 60; ++i) world.step(1.0 / 60);
    }
    World world{7};
    PhysicsWorld physics{world};
    std::vector<Ray> rays;
};

void BM_RaycastFirstHit(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto hit = field.physics.raycast(field.rays[i++ & 1023], 50);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastFirstHit)->Arg(1000)->Arg(10000);

void BM_RaycastAllHits(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto all = field.physics.raycastAll(field.rays[i++ & 1023], 50);
        hits += all.size();
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_per_ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAllHits)->Arg(1000)->Arg(10000);

// A ray cast right after something moved (a projectile's own step, say):
// the query first brings the moved collider in step, which looks over every
// collider's placement once.
void BM_RaycastAfterOneObjectMoved(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    Transform& mover = field.world.createObject("Mover").transform();
    std::size_t i = 0;
    for (auto _ : state) {
        mover.translate({0.01f, 0, 0});
        auto hit = field.physics.raycast(field.rays[i++ & 1023], 50);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAfterOneObjectMoved)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
