/*
 * Runs a whole Runtime over a small content folder and checks its services, seeding, scene
 * loading, scene checks, input, preferences and web links. SetUp writes a scene list and two scene
 * files first; each test then takes options pointing at that folder, changes what it needs and
 * builds a Runtime from them. Time passes only through the driver's step.
 */
#include "engine/runtime/runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_mixer.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/application.h"
#include "engine/prefs/preferences.h"

using namespace Kelvane::Engine;
namespace fs = std::filesystem;

namespace {

// A content folder of its own per test, removed afterwards.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder name, so tests of this fixture running at once
        // do not share files.
        root_ = fs::temp_directory_path() /
                ("kelvane_runtime_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that never reached TearDown may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_ / "levels");
        write("scenes.json", R"({"start": "One", "scenes": {"One": "levels/one.json", "Two": "levels/two.json"}})");
        write("levels/one.json", R"({"objects": [{"name": "Alpha", "children": [{"name": "Beta"}]}]})");
        write("levels/two.json", R"({"objects": [{"name": "Gamma"}]})");
    }
    void TearDown() override { fs::remove_all(root_); }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line reads it. An existing file is replaced.
    void write(const std::string& file, const std::string& text) { std::ofstream(root_ / file) << text; }
    RuntimeOptions options() {
        RuntimeOptions o;
        o.contentRoot = root_;
        return o;
    }
    fs::path root_;
};

}  // namespace

TEST_F(RuntimeTest, InstallsEveryServiceAndTheScreen) {
    RuntimeOptions o = options();
    o.screen = Screen{800, 400, true};
    o.seed = 7;
    Runtime rt(std::move(o));
    World& w = rt.world();
    // Addresses are compared, so the world has to hand out the runtime's own services and not
    // second copies.
    EXPECT_EQ(w.service<Input>(), &rt.input());
    EXPECT_EQ(w.service<AudioMixer>(), &rt.audio());
    EXPECT_EQ(w.service<Preferences>(), &rt.preferences());
    EXPECT_EQ(w.service<Application>(), &rt.application());
    EXPECT_EQ(w.screen().width, 800);
    EXPECT_EQ(w.screen().height, 400);
    EXPECT_TRUE(w.screen().phone);
    EXPECT_TRUE(rt.application().isPhone());
}

TEST_F(RuntimeTest, SameSeedSameRandomNumbers) {
    RuntimeOptions a = options(), b = options();
    a.seed = b.seed = 42;
    Runtime ra(std::move(a)), rb(std::move(b));
    // Draws alternate between the two runtimes, so a generator shared by both would give unequal
    // numbers.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ra.world().random().range(0, 1000), rb.world().random().range(0, 1000));
}

TEST_F(RuntimeTest, LoadsScenesByNameFromTheList) {
    Runtime rt(options());
    EXPECT_TRUE(rt.sceneListErrors().empty());
    EXPECT_EQ(rt.sceneNames(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(rt.startScene(), "One");
    ASSERT_TRUE(rt.loadScene("One"));
    EXPECT_EQ(rt.world().activeSceneName(), "One");
    EXPECT_NE(rt.world().find("Alpha/Beta"), nullptr);
    // A scene load asked for during play goes through the same list.
    rt.world().loadScene("Two");
    // A load asked for through the world is carried out by the next step, while rt.loadScene above
    // shows its objects straight away.
    rt.driver().step();
    EXPECT_EQ(rt.world().find("Alpha"), nullptr);
    EXPECT_NE(rt.world().find("Gamma"), nullptr);
}

TEST_F(RuntimeTest, RefusesNamesOutsideTheListAndKeepsTheScene) {
    Runtime rt(options());
    ASSERT_TRUE(rt.loadScene("One"));
    // This file exists, but scenes are found by their listed names, so its path is refused just
    // like an unknown name.
    EXPECT_FALSE(rt.loadScene("levels/two.json"));
    EXPECT_FALSE(rt.loadScene("Missing"));
    // A refused load must leave the current scene as it was.
    EXPECT_NE(rt.world().find("Alpha"), nullptr);
    EXPECT_GT(rt.world().log().count(LogLevel::Error), 0u);
}

TEST_F(RuntimeTest, CheckNamesFileObjectAndField) {
    // This file is not in scenes.json; checkFile takes a path and needs no entry there.
    write("levels/bad.json", R"({"objects": [{"name": "Alpha", "components": [{"class": "NoSuchClass"}]}]})");
    Runtime rt(options());
    EXPECT_TRUE(rt.checkFile(root_ / "levels/one.json").empty());
    SceneErrors errors = rt.checkFile(root_ / "levels/bad.json");
    // Stops the test here if there are no errors, because errors[0] is read below.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].file.find("bad.json"), std::string::npos);
    EXPECT_EQ(errors[0].object, "Alpha");
    EXPECT_NE(errors[0].text().find("NoSuchClass"), std::string::npos);
}

TEST_F(RuntimeTest, ScriptedInputReachesTheInputService) {
    // The runtime gets only a pointer to the script. Declared first, the script is destroyed last
    // and outlives it.
    ScriptedInput script;
    // Frames count from 1, so the press is absent after the first step and there after the second.
    script.atFrame(2, InputEvent::namedPress(Name("Fire1")));
    RuntimeOptions o = options();
    o.input = &script;
    Runtime rt(std::move(o));
    rt.driver().step();
    EXPECT_FALSE(rt.input().buttonHeld("Fire1"));
    rt.driver().step();
    EXPECT_TRUE(rt.input().buttonPressed("Fire1"));
}

TEST_F(RuntimeTest, PreferencesStayInMemoryWithoutAFileAndPersistWithOne) {
    {
        Runtime rt(options());
        rt.preferences().setFloat("SoundVolume", 0);
        EXPECT_EQ(rt.preferences().getFloat("SoundVolume", 1), 0);
    }
    // Checked after the runtime is gone, so a file written while shutting down would be noticed
    // too.
    EXPECT_FALSE(fs::exists(root_ / "prefs.json"));
    RuntimeOptions o = options();
    o.preferencesFile = root_ / "prefs.json";
    {
        // The options are copied, not moved, because the second runtime needs the same file path.
        // The block ends the first runtime before the second one reads the file.
        Runtime rt(o);
        rt.preferences().setFloat("MusicVolume", 0);
    }
    Runtime again(o);
    // The fallback 1 differs from the stored 0, so a lost value cannot pass for a saved one.
    EXPECT_EQ(again.preferences().getFloat("MusicVolume", 1), 0);
}

TEST_F(RuntimeTest, WebAddressesAreLoggedNotOpenedHeadless) {
    Runtime rt(options());
    // The call succeeds without a browser, and the log line is what shows that the address
    // arrived.
    EXPECT_TRUE(rt.application().openURL("https://example.org/"));
    EXPECT_TRUE(rt.world().log().contains("https://example.org/"));
}
