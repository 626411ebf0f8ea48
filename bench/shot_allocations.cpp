// Heap allocations and time of one shot that kills, in the shooting range
// level, headless: the controller's Shoot through the crosshair at a board
// with one hit point left, then the frame that follows (hit and death
// effects, the flash, the sounds). The board is revived after each kill, as
// a level's reused targets are, and drops nothing; the controller's own
// frame loop is off, so the level stands at its first waypoint, and the
// camera is put back where it stood before each shot. Goal: 0 allocations per shot in a steady
// state. "FrameWithoutAShot" is the same frame with nothing fired, so the
// difference is the shot's own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/allocation_counter.h"

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "game/flow/game_controller.h"
#include "game/flow/register_game_classes.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"

using namespace Kelvane;
using namespace Kelvane::Engine;

namespace {

// The content folder: KELVANE_BENCH_CONTENT when set (to run two builds on
// the same content), else this tree's.
std::string contentRoot() {
    const char* set = std::getenv("KELVANE_BENCH_CONTENT");
    return set && *set ? set : KELVANE_SOURCE_DIR "/content";
}

struct Range {
    Runtime runtime{[] {
        RuntimeOptions o;
        o.contentRoot = contentRoot();
        return o;
    }()};
    KLVGameController* controller = nullptr;
    KLVPlayer* player = nullptr;
    KLVDestroyable* board = nullptr;
    long long kills = 0;
    Vec3 cameraPosition{0, 0, 0};
    Quat cameraRotation = kIdentity;

    bool start() {
        registerGameClasses();
        if (!runtime.loadScene("ShootingRange")) return false;
        runtime.driver().run(120);  // the start delay, the ride to the first waypoint
        World& world = runtime.world();
        controller = world.findObjectOfType<KLVGameController>();
        player = controller ? controller->playerObject.get() : nullptr;
        GameObject* target = world.find("Targets/Board1");
        board = target ? target->getComponent<KLVDestroyable>() : nullptr;
        // No drops: pickups piling up in front of the board would take the
        // shots (a drop is a new object, not a steady state).
        if (board) board->itemDrops.clear();
        // The controller's frame loop off, so the route never moves on and
        // the level never ends: Shoot is called directly.
        if (controller) controller->setEnabled(false);
        if (Camera* camera = Camera::main(world)) {
            cameraPosition = camera->transform().position();
            cameraRotation = camera->transform().rotation();
        }
        return controller && player && board && player->currentWeapon();
    }

    // Aims at the board's centre, with a full magazine and the gate open.
    void ready() {
        World& world = runtime.world();
        if (!board->gameObject().activeSelf()) {
            ++kills;
            board->isDead = false;
            board->health = 1;
            board->gameObject().setActive(true);
        }
        board->health = 1;
        // Recoil and the camera's sway would carry the aim off the board.
        player->currentRecoil = Vec3(0);
        if (Camera* camera = Camera::main(world)) {
            camera->transform().setPositionAndRotation(cameraPosition, cameraRotation);
            player->aimPosition = camera->worldToScreenPoint(board->transform().position());
        }
        KLVWeapon& weapon = *player->currentWeapon();
        weapon.ammoCount = 100;
        weapon.fireRateCount = weapon.fireRate;
    }
};

// Shoots at the board `warmUps` times, then measures each shot: its
// allocations and whether it killed (kills_per_shot 1 when every one did).
// `standFirst` lets the revived board stand a frame before each shot.
void measureShots(benchmark::State& state, bool standFirst, int warmUps) {
    Range range;
    if (!range.start()) {
        state.SkipWithError("the shooting range does not load as expected");
        return;
    }
    auto shoot = [&] {
        if (standFirst) {
            range.ready();
            range.runtime.driver().step();
        }
        range.ready();
        range.controller->Shoot(range.player);
        range.runtime.driver().step();
    };
    for (int i = 0; i < warmUps; ++i) shoot();
    const long long killsBefore = range.kills;
    Kelvane::Bench::stepFramesCountingAllocations(state, shoot);
    state.counters["allocations_per_shot"] = state.counters["allocations_per_frame"];
    state.counters["kills_per_shot"] =
        benchmark::Counter(static_cast<double>(range.kills - killsBefore) / static_cast<double>(state.iterations()));
}

// The board is revived and killed again before any frame runs. 20 shots
// first grow the first clones, pools and lists.
void BM_ShotThatKills(benchmark::State& state) { measureShots(state, false, 20); }
BENCHMARK(BM_ShotThatKills)->Unit(benchmark::kMicrosecond);

// The same with the revived board standing for one frame before the shot.
// Above, the board is revived and killed before any frame runs, so the hit
// effects attached to it never play out: they pile up under it, inactive,
// and every shot clones a new one. Here each effect plays a frame per shot,
// ends after some thirty shots and is destroyed, and the level reaches the
// steady state a player sees: as many effects end as begin. The 200 shots
// first go past the first effects' end.
void BM_ShotThatKillsAFrameAfterTheRevival(benchmark::State& state) { measureShots(state, true, 200); }
BENCHMARK(BM_ShotThatKillsAFrameAfterTheRevival)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutAShot(benchmark::State& state) {
    Range range;
    if (!range.start()) {
        state.SkipWithError("the shooting range does not load as expected");
        return;
    }
    for (int i = 0; i < 20; ++i) range.runtime.driver().step();
    Kelvane::Bench::stepFramesCountingAllocations(state, [&] {
        range.ready();
        range.runtime.driver().step();
    });
}
BENCHMARK(BM_FrameWithoutAShot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
