/*
 * Tests the list that maps scene names to files. Each test works on scenes.json in the content
 * folder and reads it through files, which keeps the result for lookups and for loading by name.
 * The text of a path is judged when the list is read, but where a symbolic link leads is judged
 * when the scene loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/scene/scene_test_support.h"

namespace Kelvane::Engine::SceneTest {
namespace {

using SceneListTest = SceneFixture;

TEST_F(SceneListTest, ReadsNamesFilesAndTheStartScene) {
    write("scenes.json", R"({
      // the first scene the game shows
      "start": "StartMenu",
      "scenes": {"StartMenu": "scenes/menu.json", "Level1": "levels/one.json"}
    })");
    ASSERT_EQ(describe(files.readSceneList()), "");
    const SceneList& list = files.sceneList();
    EXPECT_EQ(list.start(), "StartMenu");
    ASSERT_NE(list.fileOf("Level1"), nullptr);
    EXPECT_EQ(*list.fileOf("Level1"), "levels/one.json");
    // Only names are keys here, so a file path finds nothing even if it is listed.
    EXPECT_EQ(list.fileOf("levels/one.json"), nullptr);
    // The path is normalised before the lookup, so "levels/./one.json" matches "levels/one.json".
    EXPECT_EQ(list.nameOf("levels/./one.json"), "Level1");
}

TEST_F(SceneListTest, BadEntriesAreReportedAndTheGoodOnesKept) {
    write("scenes.json", R"({"start": "Nowhere", "scenes": {
      "Good": "levels/good.json",
      "Escapes": "../outside.json",
      "Absolute": "/etc/passwd",
      "Number": 3
    }})");
    SceneErrors errors = files.readSceneList();
    std::string all = describe(errors);
    // Two bad paths, one number in place of a path and one unknown start scene make four; "Good"
    // adds none.
    EXPECT_EQ(errors.size(), 4u) << all;
    for (const char* part : {"scene \"Escapes\": path \"../outside.json\" leaves the content folder",
                             "scene \"Absolute\": path \"/etc/passwd\" is absolute",
                             "scene \"Number\": expected a file path", "start scene \"Nowhere\" is not in the list"})
        EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
    EXPECT_NE(all.find("scenes.json:3:"), std::string::npos) << all;  // the line of "Escapes"
    EXPECT_NE(files.sceneList().fileOf("Good"), nullptr);
    EXPECT_EQ(files.sceneList().fileOf("Escapes"), nullptr);
    // Every returned error is also logged once at error level.
    EXPECT_EQ(world.log().count(LogLevel::Error), errors.size());
}

TEST_F(SceneListTest, AListThatCannotBeReadIsOneError) {
    // This test writes no scenes.json, so the default file does not exist.
    SceneErrors errors = files.readSceneList();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("scenes.json"), std::string::npos);
    EXPECT_TRUE(files.sceneList().empty());
    errors = files.readSceneList("../scenes.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("leaves the content folder"), std::string::npos);
}

// Where a listed file really is gets asked of this fixture's content folder
// when the scene loads, not of some other folder when the list is read.
TEST_F(SceneListTest, AListedFileThroughASymbolicLinkMustStayInsideTheContentFolder) {
    // The folder's name begins with the content folder's own name, so comparing the paths as plain
    // text prefixes would wrongly count it as inside.
    const std::filesystem::path outside = content.parent_path() / (content.filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    const std::string scene = R"({"objects": [{"name": "Marker"}]})";
    { std::ofstream(outside / "one.json") << scene; }
    write("levels/one.json", scene);
    std::filesystem::create_directory_symlink(outside, content / "away");
    std::filesystem::create_directory_symlink(content / "levels", content / "nearby");
    write("scenes.json", R"({"scenes": {"Away": "away/one.json", "Nearby": "nearby/one.json"}})");

    // Both paths look fine as text, so reading the list reports nothing.
    EXPECT_EQ(describe(files.readSceneList()), "");
    std::string away = describe(files.loadScene("Away"));
    EXPECT_NE(away.find("scene \"Away\": path \"away/one.json\" leads outside the content folder"), std::string::npos)
        << away;
    EXPECT_EQ(world.find("Marker"), nullptr);
    EXPECT_EQ(describe(files.loadScene("Nearby")), "");
    EXPECT_NE(world.find("Marker"), nullptr);
    // This folder lies beside the content folder, so the test removes it itself.
    std::filesystem::remove_all(outside);
}

}  // namespace
}  // namespace Kelvane::Engine::SceneTest
