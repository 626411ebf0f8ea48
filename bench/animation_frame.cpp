// One headless frame of a level with animated props: 50 players (Animation
// and Animator, half each) looping a clip that moves and fades their object,
// among a number of other scene objects (the argument) that have nothing to
// do with animation.
//
// BM_AnimationFrame has the animation system as the world's service, as the
// runtime should install it: it keeps its players between frames.
// BM_AnimationFrame_Unregistered adds the same system without the service, so
// it scans the scene every frame (what every frame cost before the kept list).
//
// Heap allocations are counted by replacing the global operator new and
// delete of this program. Goal: 0 allocations per steady-state frame, and a
// frame time that does not grow with the number of other objects.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/scenery.h"

#include <memory>

#include "engine/animation/animation.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/core.h"

using namespace Kelvane::Engine;

namespace {

constexpr int kPlayers = 50;

AssetRef<AnimationClip> bobbing() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Bob";
    clip->wrapMode = WrapMode::Loop;
    clip->curve("", AnimatedProperty::LocalPositionY, {{0, 0}, {0.5f, 1}, {1, 0}})
        .curve("", AnimatedProperty::LocalScaleX, {{0, 1}, {1, 2}});
    return clip;
}

void addPlayer(World& world, int i, const AssetRef<AnimationClip>& clip) {
    GameObject& o = world.createObject("Animated");
    if (i % 2 == 0) {
        auto& a = o.addComponent<Animation>();
        a.setClip(clip);
        a.play();
    } else {
        o.addComponent<Animator>().addState("Bob", clip);
    }
}

// Steps frames of a world with kPlayers players spread through `others`
// scenery objects.
void runFrames(benchmark::State& state, bool asService) {
    World world;
    AnimationSystem animation;
    world.addSystem(animation);
    if (asService) world.setService<AnimationSystem>(&animation);
    FrameDriver driver(world, 1.0 / 60.0);
    AssetRef<AnimationClip> clip = bobbing();
    const auto others = state.range(0);
    const int64_t every = others / kPlayers;
    for (int64_t i = 0, placed = 0; i < others; ++i) {
        if (placed < kPlayers && i % every == 0) addPlayer(world, static_cast<int>(placed++), clip);
        Kelvane::Bench::addProp(world);
    }
    driver.run(240);  // every list at its steady size

    Kelvane::Bench::stepFramesCountingAllocations(state, [&] { driver.step(); });
    world.setService<AnimationSystem>(nullptr);
}

void BM_AnimationFrame(benchmark::State& state) { runFrames(state, true); }
void BM_AnimationFrame_Unregistered(benchmark::State& state) { runFrames(state, false); }

// One iteration is one frame: the time column reads nanoseconds per frame.
BENCHMARK(BM_AnimationFrame)->ArgName("other_objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AnimationFrame_Unregistered)
    ->ArgName("other_objects")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
