// A test of a level, as its author writes one: load the scene from content/,
// play an input script into it, step it, and check what the player would
// see on the screen. Run it with ctest, or alone to see each check.
//
// The level is the shooting range: three bullseyes, one after the other,
// each worth 100 points twice over when hit in the middle, then the route
// runs out and the victory screen adds the bonuses for accuracy (10000 at
// 100%), health (5000 at full health) and completion (10000 at the last
// waypoint).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/scripted_input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "game/flow/register_game_classes.h"

namespace {

using namespace Kelvane;
using namespace Kelvane::Engine;

// Aim at each bullseye in turn and shoot; the last shot goes into the ground.
// Pointer positions are pixels of the 1280 x 720 screen, origin bottom left.
constexpr const char* kThreeHitsAndAMiss = R"(
{"time": 1.9, "mouseMove": [451, 360]}
{"time": 2.0, "tap": "Fire1"}
{"time": 2.4, "mouseMove": [640, 360]}
{"time": 2.5, "tap": "Fire1"}
{"time": 2.9, "mouseMove": [829, 360]}
{"time": 3.0, "tap": "Fire1"}
{"time": 3.4, "mouseMove": [640, 680]}
{"time": 3.5, "tap": "Fire1"}
)";

class ShootingRange : public ::testing::Test {
protected:
    // Loads the level with the script as its only input device.
    void play(const char* script) {
        ScriptedInputResult parsed = ScriptedInput::parse(script, "script.jsonl");
        ASSERT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors.front());
        input = std::move(parsed.script);
        registerGameClasses();
        RuntimeOptions options;
        options.contentRoot = KELVANE_SOURCE_DIR "/content";
        options.input = input.get();
        runtime = std::make_unique<Runtime>(options);
        ASSERT_TRUE(runtime->loadScene("ShootingRange"));
    }
    // Steps until the victory screen shows; false if it never does.
    bool playUntilVictory(double seconds = 15) {
        const int frames = static_cast<int>(seconds / runtime->options().frameTime);
        for (int i = 0; i < frames; ++i) {
            runtime->driver().step();
            if (shown("VictoryCanvas")) return true;
        }
        return false;
    }
    bool shown(const char* path) const {
        const GameObject* o = runtime->world().find(path);
        return o && o->activeInHierarchy();
    }
    // The text on screen at that path, or "(missing)".
    std::string text(const char* path) const {
        const GameObject* o = runtime->world().find(path);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text() : "(missing)";
    }

    // The script must outlive the runtime that polls it.
    std::unique_ptr<ScriptedInput> input;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(ShootingRange, ThreeBullseyesAndAMissWinWithTheirScore) {
    play(kThreeHitsAndAMiss);
    ASSERT_TRUE(playUntilVictory());
    EXPECT_EQ(text("VictoryCanvas/Base/Stats/TextAccuracy"), "ACCURACY 75%");
    EXPECT_EQ(text("VictoryCanvas/Base/Stats/TextHealth"), "HEALTH 100%");
    EXPECT_EQ(text("VictoryCanvas/Base/Stats/TextCompletion"), "COMPLETION 100%");
    const int kills = 3 * 2 * 100;
    const int bonuses = 10000 * 3 / 4 + 5000 + 10000;
    EXPECT_EQ(text("VictoryCanvas/Base/Stats/TextScore"), "SCORE " + std::to_string(kills + bonuses));
    EXPECT_FALSE(shown("GameCanvas")) << "the game's own interface leaves at victory";
}

TEST_F(ShootingRange, APlayerWhoNeverShootsStillReachesTheEndWithoutKillsOrAccuracy) {
    play("");
    ASSERT_TRUE(playUntilVictory());
    EXPECT_EQ(text("VictoryCanvas/Base/Stats/TextAccuracy"), "ACCURACY 0%");
    EXPECT_EQ(text("VictoryCanvas/Base/Stats/TextScore"), "SCORE " + std::to_string(5000 + 10000));
}

}  // namespace
