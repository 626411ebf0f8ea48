// Aiming of one player, with the mouse moving and a stick held so both paths
// run: time per aim and heap allocations per aim (the goal is none).
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"

namespace {

using namespace Kelvane;
using namespace Kelvane::Engine;

// Builds a scene by hand with a canvas, a crosshair, a waypoint, a player and a controller, feeds
// it mouse and stick input over two steps, then measures calls to Aiming alone. The set-up falls
// outside both the timing and the allocation count.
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
    // The first step took in the starting position and the held stick. This one moves the mouse by
    // 10 on both axes, from (300, 200) to (310, 210).
    runtime.input().post(InputEvent::mouseMove({310, 210}));
    runtime.driver().step();
    controller.currentWaypoint = &waypoint;

    // Read after the set-up and just before the loop, so that only allocations made while aiming
    // are counted.
    const long long before = Kelvane::Bench::heapAllocations();
    for (auto _ : state) {
        // Both fields are set again for each aim, so whatever Aiming does to them cannot carry
        // over and make later iterations differ from the first.
        player.usingMouse = true;
        player.currentRecoil = {5, 20, 0};
        controller.Aiming(&player);
        // Keeps the compiler from dropping work whose result is not read.
        benchmark::DoNotOptimize(player.aimPosition);
    }
    const long long made = Kelvane::Bench::heapAllocations() - before;
    state.SetItemsProcessed(state.iterations());
    // kAvgIterations divides the total by the iterations: 500 allocations over 1000 aims would
    // show as 0.5.
    state.counters["allocations_per_aim"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AimingPerPlayerFrame);

}  // namespace

BENCHMARK_MAIN();
