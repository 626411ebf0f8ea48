// Aiming of one player, with the mouse moving and a stick held so both paths
// run: time per aim and heap allocations per aim (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"

namespace {

std::atomic<long long> allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. GCC takes the
// free() inside a replaced delete for a mismatch; it pairs with malloc() here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace Kelvane;
using namespace Kelvane::Engine;

void BM_AimingPerPlayerFrame(benchmark::State& state) {
    Runtime runtime;
    registerGameClasses();
    World& world = runtime.world();

    GameObject& canvas = world.createObject("GameCanvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    GameObject& crosshair = world.createObject("Crosshair", &canvas.transform());
    auto& crosshairRect = crosshair.addComponent<RectTransform>();
    auto& waypoint = world.createObject("Waypoint").addComponent<KLVWaypoint>();
    waypoint.freeLook = 10;
    auto& player = world.createObject("Player").addComponent<KLVPlayer>();
    player.crosshair = &crosshairRect;
    auto& controller = world.createObject("GameController").addComponent<KLVGameController>();
    controller.playerObject = &player;
    controller.gameCanvas = &canvas.transform();

    runtime.input().post(InputEvent::mouseMove({300, 200}));
    runtime.input().post(InputEvent::padAxisMoved(0, PadAxis::LeftX, 0.5f));
    runtime.driver().step();
    runtime.input().post(InputEvent::mouseMove({310, 210}));
    runtime.driver().step();
    controller.currentWaypoint = &waypoint;

    const long long before = allocations.load();
    for (auto _ : state) {
        player.usingMouse = true;
        player.currentRecoil = {5, 20, 0};
        controller.Aiming(&player);
        benchmark::DoNotOptimize(player.aimPosition);
    }
    const long long made = allocations.load() - before;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocations_per_aim"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AimingPerPlayerFrame);

}  // namespace

BENCHMARK_MAIN();
