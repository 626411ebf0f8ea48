// A session played through SDL's real event queue (offscreen video driver,
// no display needed) is recorded; `kelvane run --input` replays the recording
// headless and must end in the same report.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "app/input_recorder.h"
#include "app/report.h"
#include "engine/runtime/runtime.h"
#include "engine/window/sdl_input_source.h"
#include "game/flow/register_game_classes.h"
#include "tests/app/program.h"
#include "tests/engine/window/sdl_events.h"

namespace Kelvane::App {
namespace {

using namespace Engine;
using WindowTest::keyEvent;
using WindowTest::mouseButton;
using WindowTest::mouseMotion;

TEST(RecordReplay, ReplayOfARecordedSessionEndsInTheSameReport) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    registerGameClasses();
    constexpr int kWidth = 1280, kHeight = 720, kFrames = 480;
    constexpr std::uint64_t kSeed = 5;
    const double dt = 1.0 / 60;
    Screen screen{kWidth, kHeight, false};
    SdlInputSource device(screen);
    InputRecorder recorder(device);
    RuntimeOptions ro;
    ro.seed = kSeed;
    ro.screen = screen;
    ro.frameTime = dt;
    ro.contentRoot = Kelvane::Test::sourcePath("content");
    ro.input = &recorder;
    Runtime runtime(ro);
    device.setScreen(runtime.world().screen());
    ASSERT_TRUE(runtime.loadScene("ShootingRange"));

    // What the player does, by frame, in window pixels (y down): aim at each
    // board and click, tap a key, wander off to the sky and fire a miss.
    std::multimap<int, SDL_Event> plan;
    const int boards[] = {451, 640, 829};
    for (int i = 0; i < 3; ++i) {
        const int at = 114 + 24 * i;
        plan.emplace(at, mouseMotion(boards[i], 360));
        plan.emplace(at + 6, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, boards[i], 360));
        plan.emplace(at + 7, mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, boards[i], 360));
    }
    plan.emplace(200, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    plan.emplace(230, keyEvent(SDL_KEYUP, SDL_SCANCODE_D));
    plan.emplace(240, mouseMotion(640, 40));
    plan.emplace(246, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 40));
    plan.emplace(247, mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 640, 40));
    for (int frame = 1; frame <= kFrames; ++frame) {
        auto [first, last] = plan.equal_range(frame);
        for (auto it = first; it != last; ++it) ASSERT_EQ(SDL_PushEvent(&it->second), 1) << SDL_GetError();
        device.pump();
        runtime.world().step(dt);
    }
    ASSERT_GT(recorder.eventCount(), 10u);
    const std::string file = Kelvane::Test::scratchFile("session.jsonl");
    std::string error;
    ASSERT_TRUE(recorder.save(file, {kSeed, kWidth, kHeight, false, dt, kFrames}, error)) << error;

    const nlohmann::json recorded = buildReport(runtime.world(), {kFrames, kSeed, false});
    auto replay = Kelvane::Test::runKelvane({"run", "ShootingRange", "--input", file, "--report", "-"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    const nlohmann::json replayed = nlohmann::json::parse(replay.out);
    EXPECT_GT(recorded["players"][0]["hitCount"].get<int>(), 0) << "the session hit something";
    for (const char* field :
         {"scene", "seed", "frames", "time", "unscaledTime", "timeScale", "controller", "players", "texts"})
        EXPECT_EQ(replayed[field], recorded[field]) << field;
}

}  // namespace
}  // namespace Kelvane::App
