/*
 * Checks how input maps are read from JSON on top of a built-in map. parseInputMap() works on
 * text, loadInputMap() on a file, and Input::loadMap() passes a file's problems to the world's
 * log. Bad input is reported as messages while the map stays usable, so the tests look at both
 * sides: what a message names and which bindings survive. The last test checks that the names of
 * keys, pad buttons and pad axes read back to the values they came from.
 */
#include "engine/input/input_map.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "tests/engine/prefs/temp_dir.h"

using namespace Kelvane::Engine;

namespace {

TEST(InputMap, BuiltInHasEveryNameTheGameReads) {
    InputMap map = InputMap::builtIn();
    for (const char* name : {"Cancel", "Submit", "Fire1", "Fire2", "Fire3", "UseItem", "NextItem", "Mouse ScrollWheel",
                             "Mouse X", "Mouse Y", "Horizontal", "Vertical", "HorizontalPlayer2", "VerticalPlayer2"})
        EXPECT_NE(map.find(name), nullptr) << name;
}

TEST(InputMap, ShippedFileIsTheBuiltInMap) {
    InputMapResult r = loadInputMap(std::filesystem::path(KELVANE_SOURCE_DIR) / "content/input.json");
    // The message is only built when the check fails, so front() is not called on an empty list of
    // errors.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    const InputMap builtIn = InputMap::builtIn();
    // Equal counts together with the look-up of each built-in name below also rule out extra
    // entries in the file.
    ASSERT_EQ(r.map.inputs().size(), builtIn.inputs().size());
    for (const InputDef& def : builtIn.inputs()) {
        const InputDef* read = r.map.find(def.name);
        ASSERT_NE(read, nullptr) << def.name;
        EXPECT_TRUE(*read == def) << def.name << " differs between content/input.json and the built-in map";
    }
}

TEST(InputMap, FileEntriesReplaceTheirNamesAndLeaveTheRest) {
    // An entry replaces its namesake whole and is not merged with it: the new Fire1 has one key
    // and no axes, although it gives no axes itself. Fire2, which is not in the text, stays as
    // built in.
    InputMapResult r = parseInputMap(R"({"inputs": [
        {"name": "Fire1", "buttons": [{"key": "space"}]},
        {"name": "Dash", "buttons": [{"padButton": "leftstick", "pad": "any"}], "sensitivity": 10}
    ]})",
                                     "map.json");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_NE(r.map.find("Fire1"), nullptr);
    EXPECT_EQ(r.map.find("Fire1")->buttons, std::vector<ButtonBinding>{ButtonBinding::ofKey(Key::Space)});
    EXPECT_TRUE(r.map.find("Fire1")->axes.empty());
    EXPECT_TRUE(*r.map.find("Fire2") == *InputMap::builtIn().find("Fire2"));
    ASSERT_NE(r.map.find("Dash"), nullptr);
    EXPECT_EQ(r.map.find("Dash")->buttons.front().pad, kAnyPad);
    EXPECT_FLOAT_EQ(r.map.find("Dash")->sensitivity, 10.0f);
}

TEST(InputMap, NotJsonNamesTheFileAndLineAndFallsBackToTheBuiltInMap) {
    InputMapResult r = parseInputMap("{\"inputs\": [\n  {\"name\": \"Fire1\",,}\n]}", "content/input.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("content/input.json:2: "), std::string::npos) << r.errors[0];
    EXPECT_TRUE(r.map == InputMap::builtIn());
}

TEST(InputMap, WrongShapeIsAnError) {
    for (const char* text : {"[]", "{\"inputs\": 3}", "{}"}) {
        InputMapResult r = parseInputMap(text, "m.json");
        ASSERT_EQ(r.errors.size(), 1u) << text;
        EXPECT_NE(r.errors[0].find("\"inputs\""), std::string::npos) << r.errors[0];
        EXPECT_TRUE(r.map == InputMap::builtIn());
    }
}

struct BadBinding {
    const char* entry;     // a Fire1 entry with one bad part after a good key
    const char* expected;  // what the message must name
};

class InputMapBadBinding : public ::testing::TestWithParam<BadBinding> {};

TEST_P(InputMapBadBinding, NamesFileEntryAndFieldAndKeepsTheGoodBindings) {
    // The row's text is put inside an entry that is still open after its first good binding, so it
    // must be one or more whole fields without the closing brace.
    std::string text = std::string("{\"inputs\": [{\"name\": \"Fire1\", \"buttons\": [{\"key\": \"space\"}], ") +
                       GetParam().entry + "}]}";
    InputMapResult r = parseInputMap(text, "maps/bad.json");
    // Exactly one error: a bad part must neither set off further messages nor take the good space
    // key with it.
    ASSERT_EQ(r.errors.size(), 1u);
    const std::string& e = r.errors[0];
    EXPECT_NE(e.find("maps/bad.json"), std::string::npos) << e;
    EXPECT_NE(e.find("\"Fire1\""), std::string::npos) << e;
    EXPECT_NE(e.find(GetParam().expected), std::string::npos) << e;
    ASSERT_NE(r.map.find("Fire1"), nullptr);
    EXPECT_EQ(r.map.find("Fire1")->buttons.front(), ButtonBinding::ofKey(Key::Space));
}

// The expected text is the path to the bad part, with indexes counted from 0. For the joystick
// binding the path stops at the index, without a field name.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMapBadBinding,
    ::testing::Values(BadBinding{"\"negativeButtons\": [{\"key\": \"left ctl\"}]", "negativeButtons[0].key"},
                      BadBinding{"\"negativeButtons\": [{\"padButton\": \"a\", \"pad\": 9}]", "negativeButtons[0].pad"},
                      BadBinding{"\"negativeButtons\": [{\"mouseButton\": 7}]", "negativeButtons[0].mouseButton"},
                      BadBinding{"\"negativeButtons\": [{\"joystick\": 1}]", "negativeButtons[0]"},
                      BadBinding{"\"axes\": [{\"mouse\": \"z\"}]", "axes[0].mouse"},
                      BadBinding{"\"axes\": [{\"padAxis\": \"leftx\", \"deadZone\": 2}]", "axes[0].deadZone"},
                      BadBinding{"\"axes\": [{\"padAxis\": \"leftz\"}]", "axes[0].padAxis"},
                      BadBinding{"\"axes\": [{\"mouse\": \"x\", \"speed\": 1}]", "axes[0].speed"},
                      BadBinding{"\"gravity\": -1", "gravity"}, BadBinding{"\"snap\": \"yes\"", "snap"},
                      BadBinding{"\"button\": []", "button: unknown field"}));

TEST(InputMap, DuplicateAndNamelessEntriesAreErrors) {
    InputMapResult r = parseInputMap(R"({"inputs": [
        {"name": "Fire1", "buttons": [{"key": "space"}]},
        {"name": "Fire1", "buttons": [{"key": "z"}]},
        {"buttons": [{"key": "x"}]}
    ]})",
                                     "m.json");
    // The first definition wins: the second Fire1 is refused as inputs[1] and the space key stays,
    // not z. The nameless entry is reported on its own as inputs[2].
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_NE(r.errors[0].find("inputs[1]"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("already defined"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[1].find("inputs[2]: name"), std::string::npos) << r.errors[1];
    EXPECT_EQ(r.map.find("Fire1")->buttons.front(), ButtonBinding::ofKey(Key::Space));
}

TEST(InputMap, ServiceLogsTheProblemsOfAMapFileAndKeepsWorking) {
    Testing::TempDir dir;
    Testing::writeText(dir / "input.json", "{\"inputs\": [{\"name\": \"Fire1\", \"buttons\": [{\"key\": \"nope\"}]}]}");
    World world;
    Input input(world);
    // Loading gives false when the file has a problem, yet inputs the file does not define, such
    // as Horizontal, can still be used.
    EXPECT_FALSE(input.loadMap(dir / "input.json"));
    EXPECT_EQ(world.log().count(LogLevel::Error), 1u);
    EXPECT_TRUE(world.log().contains("unknown key \"nope\""));
    EXPECT_TRUE(input.hasInput("Horizontal"));

    EXPECT_FALSE(input.loadMap(dir / "missing.json"));
    EXPECT_TRUE(world.log().contains("missing.json: cannot be read: it does not exist"));
}

TEST(Keys, EveryKeyNameReadsBack) {
    // The casts run from 0 to the count, so each number in that range must be a key with a name.
    // Names must also differ: two keys sharing one would read back as the same key and fail here.
    for (int i = 0; i < kKeyCount; ++i) {
        auto key = static_cast<Key>(i);
        ASSERT_FALSE(keyName(key).empty()) << i;
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    for (int i = 0; i < kPadButtonCount; ++i)
        EXPECT_EQ(padButtonFromName(padButtonName(static_cast<PadButton>(i))), static_cast<PadButton>(i));
    for (int i = 0; i < kPadAxisCount; ++i)
        EXPECT_EQ(padAxisFromName(padAxisName(static_cast<PadAxis>(i))), static_cast<PadAxis>(i));
}

}  // namespace
