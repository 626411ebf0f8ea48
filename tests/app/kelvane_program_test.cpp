// The `kelvane` program, run as a separate process the way people and CI run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <nlohmann/json.hpp>

#include "tests/app/program.h"

using namespace Kelvane::Test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Runs the program with --report added to a copy of the arguments and returns the parsed report. A
// non-zero exit is recorded without stopping, since gtest's ASSERT macros work only in functions
// returning void.
json runForReport(std::vector<std::string> args) {
    std::string report = scratchFile("report.json");
    args.insert(args.end(), {"--report", report});
    ProgramResult r = runKelvane(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // The false turns off parse exceptions: a missing or broken report comes back as a discarded
    // value, which callers test with is_discarded() before they index it.
    return json::parse(readFile(report), nullptr, false);
}

// Collects the texts of the error lines in log order; warnings and other levels are skipped.
// Callers compare the result with an empty vector instead of checking a count, so a failure prints
// the messages themselves.
std::vector<std::string> logErrors(const json& report) {
    std::vector<std::string> errors;
    for (const json& line : report["log"])
        if (line["level"] == "error") errors.push_back(line["text"]);
    return errors;
}

}  // namespace

// The shooting range with its input script: three bullseyes and one shot into
// the sky, then the route runs out and the victory screen shows.
TEST(KelvaneRun, ScriptedRunReachesVictoryWithTheExpectedScore) {
    // The script has to bring the level to its end within 15 seconds of run time.
    json report =
        runForReport({"run", "ShootingRange", "--input", sourcePath("tests/app/data/shooting_range_input.jsonl"),
                      "--seconds", "15", "--until-end"});
    // Stops here because indexing a discarded value throws, which would hide the real cause.
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["scene"], "ShootingRange");
    EXPECT_TRUE(report["ended"]);
    EXPECT_TRUE(report["controller"]["isGameOver"]);
    EXPECT_EQ(report["controller"]["currentWaypoint"], "Finish");
    ASSERT_EQ(report["players"].size(), 1u);
    const json& p = report["players"][0];
    EXPECT_EQ(p["shotCount"], 4);
    EXPECT_EQ(p["hitCount"], 3);
    EXPECT_EQ(p["ammoCount"], 2);  // a magazine of 6, 4 shots
    // Three kills at the bullseye pay 100 twice each; then the bonuses:
    // accuracy 3/4 of 10000, full health 5000, the last waypoint 10000.
    EXPECT_EQ(p["score"], 600 + 7500 + 5000 + 10000);
    // Texts are keyed by the object's path in the scene. They repeat the numbers above as the
    // player sees them: 3 hits of 4 shots give 75%, and 600 + 7500 + 5000 + 10000 gives 23100.
    const json& texts = report["texts"];
    EXPECT_EQ(texts["VictoryCanvas/Base/Stats/TextAccuracy"], "ACCURACY 75%");
    EXPECT_EQ(texts["VictoryCanvas/Base/Stats/TextHealth"], "HEALTH 100%");
    EXPECT_EQ(texts["VictoryCanvas/Base/Stats/TextCompletion"], "COMPLETION 100%");
    EXPECT_EQ(texts["VictoryCanvas/Base/Stats/TextScore"], "SCORE 23100");
    // The in-game canvas is gone at victory.
    EXPECT_FALSE(texts.contains("GameCanvas/TextScore"));
}

TEST(KelvaneRun, ReportHoldsTheRunTheControllerThePlayersTextsAndLog) {
    // Half a second in steps of 0.05 makes exactly 10 frames. The run stops long before the route
    // ends, so the values below are those of an untouched start.
    json report = runForReport({"run", "ShootingRange", "--seconds", "0.5", "--seed", "9", "--dt", "0.05"});
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["frames"], 10);
    EXPECT_EQ(report["seed"], 9);
    // Time is compared with a tolerance because 0.05 has no exact binary form and the steps may
    // not add up to exactly 0.5.
    EXPECT_NEAR(report["time"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(report["timeScale"], 1);
    EXPECT_FALSE(report["ended"]);
    const json& c = report["controller"];
    EXPECT_FALSE(c["isGameOver"]);
    EXPECT_FALSE(c["isPaused"]);
    EXPECT_EQ(c["currentWaypoint"], "Start");
    EXPECT_EQ(c["enemiesLeft"], 0);
    const json& p = report["players"][0];
    EXPECT_EQ(p["object"], "Player");
    EXPECT_EQ(p["score"], 0);
    EXPECT_EQ(p["health"], 5);
    EXPECT_EQ(p["healthMax"], 5);
    EXPECT_FALSE(p["isDead"]);
    EXPECT_EQ(p["shotCount"], 0);
    EXPECT_EQ(p["weaponIndex"], 0);
    EXPECT_EQ(p["ammoCount"], 6);
    // With no item slots there is nothing to select, and the index is then -1 rather than 0.
    EXPECT_EQ(p["itemIndex"], -1);
    EXPECT_EQ(p["items"], json::array());  // the range authors no item slots
    EXPECT_EQ(report["pickups"], json::array());
    EXPECT_EQ(report["texts"]["GameCanvas/TextScore"], "0");
    // Texts of hidden canvases are not shown.
    EXPECT_FALSE(report["texts"].contains("VictoryCanvas/Base/Title"));
    EXPECT_TRUE(report["log"].is_array());
}

TEST(KelvaneRun, DumpListsEveryObjectWithPlacementAndFields) {
    std::string dump = scratchFile("dump.json");
    ProgramResult r = runKelvane({"run", "ShootingRange", "--seconds", "0.1", "--dump", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    json d = json::parse(readFile(dump), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    // Points into d, so d must stay alive and unchanged while board is used. It stays null when no
    // object has the path, which the assertion after the loop catches.
    const json* board = nullptr;
    for (const json& o : d["objects"])
        if (o["path"] == "Targets/Board2") board = &o;
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE((*board)["active"]);
    EXPECT_NEAR((*board)["position"][2].get<double>(), 20, 1e-4);
    // Becomes true only if the board carries a KLVDestroyable whose bonus is 100; a missing
    // component and a wrong bonus both leave it false.
    bool destroyable = false;
    for (const json& c : (*board)["components"])
        if (c["class"] == "KLVDestroyable") destroyable = c["fields"]["bonus"] == 100;
    EXPECT_TRUE(destroyable);
}

TEST(KelvaneRun, RunsASceneFileGivenByPath) {
    // The scene is given as a path here, yet the report must carry its name, just as when it is
    // run by name.
    json report = runForReport({"run", "content/levels/shooting_range.json", "--seconds", "0.1"});
    EXPECT_EQ(report["scene"], "ShootingRange");
}

TEST(KelvaneRun, SceneWithAnErrorFailsNamingFileObjectAndField) {
    // The message is searched for the file, the object and the field separately, so its wording
    // and order may change as long as all three are named.
    ProgramResult r = runKelvane({"run", "tests/app/data/broken_field.json", "--seconds", "1"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("broken_field.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Weapons/Rifle"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ammo"), std::string::npos) << r.err;
}

TEST(KelvaneRun, BadArgumentsFailWithAClearMessage) {
    // One command line and a piece of text that its error output must contain.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each row breaks one rule. Option rows name the Demo scene, which exists, so the option
    // itself is what must be refused: a zero step, a word for a number, a last option without its
    // value.
    const Case cases[] = {
        {{}, "no command"},
        {{"fly"}, "unknown command"},
        {{"run"}, "run needs a scene"},
        {{"run", "Demo", "--dt", "0"}, "--dt"},
        {{"run", "Demo", "--seconds", "soon"}, "--seconds"},
        {{"run", "Demo", "--screen", "800by600"}, "WIDTHxHEIGHT"},
        {{"run", "Demo", "--seed"}, "--seed needs a value"},
        {{"run", "Demo", "--speed", "2"}, "unknown option"},
        {{"run", "NoSuchScene"}, "NoSuchScene"},
        {{"run", "Demo", "--input", "tests/app/data/missing.jsonl"}, "missing.jsonl"},
        {{"check"}, "at least one file"},
    };
    // The expected message is printed with each failure, as it is what tells the rows apart.
    for (const Case& c : cases) {
        ProgramResult r = runKelvane(c.args);
        EXPECT_NE(r.status, 0) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << r.err;
    }
}

TEST(KelvaneScenes, ListsTheSceneList) {
    ProgramResult r = runKelvane({"scenes"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The newline in the searched text makes the name end its line, so a longer name that merely
    // begins with it does not count.
    EXPECT_NE(r.out.find("Demo\n"), std::string::npos);
    EXPECT_NE(r.out.find("ShootingRange\n"), std::string::npos);
}

TEST(KelvaneCheck, EveryContentSceneAndTemplatePasses) {
    // The files are gathered from the folders at run time, so a new scene or template is checked
    // without touching this test. Subfolders are not entered, and a missing folder throws and
    // fails the test.
    std::vector<std::string> args{"check"};
    for (const char* folder : {"content/levels", "content/menus", "content/templates"})
        for (const auto& entry : fs::directory_iterator(sourcePath(folder)))
            if (entry.path().extension() == ".json") args.push_back(entry.path().string());
    // The list already holds "check", so more than 3 entries means at least three files were
    // found. Without this, nearly empty folders could pass unnoticed.
    ASSERT_GT(args.size(), 3u);
    ProgramResult r = runKelvane(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // Even with status 0, nothing at all may be written to the error stream.
    EXPECT_EQ(r.err, "");
}

TEST(KelvaneCheck, ReportsEveryErrorAndFails) {
    // The good file comes first and still gets its ok line on standard output, while the broken
    // one writes to the error stream and makes the whole command fail.
    ProgramResult r = runKelvane({"check", "content/levels/shooting_range.json", "tests/app/data/broken_field.json"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("shooting_range.json: ok"), std::string::npos);
    EXPECT_NE(r.err.find("broken_field.json"), std::string::npos);
    EXPECT_NE(r.err.find("Weapons/Rifle"), std::string::npos);
    EXPECT_NE(r.err.find("KLVWeapon.ammo"), std::string::npos) << r.err;
}

TEST(KelvaneAutoplay, FinishesTheDemoLevel) {
    json report = runForReport({"run", "Demo", "--autoplay", "--seconds", "90", "--until-end"});
    ASSERT_FALSE(report.is_discarded());
    EXPECT_TRUE(report["ended"]);
    EXPECT_EQ(report["controller"]["currentWaypoint"], "Finish");
    EXPECT_TRUE(report["texts"].contains("VictoryCanvas/Base/Title"));
    // The waves of the range and of the branch taken (the first arrow, left)
    // fell; the right branch's enemies never came into play.
    std::map<std::string, json> enemies;
    // Indexed by object path for the lookups below. A name that is not in the report yields a null
    // value there, and reading a field of it throws, so a renamed enemy fails the test.
    for (const json& e : report["enemies"]) enemies[e["object"].get<std::string>()] = e;
    for (const char* name : {"Ghoul1", "Ghoul2", "Brute", "WispLeft1", "WispLeft2", "DiverLeft"}) {
        const json& e = enemies["Enemies/" + std::string(name)];
        EXPECT_TRUE(e["isDead"]) << name;
        EXPECT_FALSE(e["active"]) << name;
        // At most zero rather than equal to it, so a last hit may take off more health than was
        // left.
        EXPECT_LE(e["health"].get<double>(), 0) << name;
    }
    // Not dead and not active together mean never engaged; a beaten enemy is inactive too, but has
    // isDead set.
    for (const char* name : {"WispRight1", "DiverRight"}) {
        const json& e = enemies["Enemies/" + std::string(name)];
        EXPECT_FALSE(e["isDead"]) << name;
        EXPECT_FALSE(e["active"]) << name;
    }
    const json& p = report["players"][0];
    EXPECT_FALSE(p["isDead"]);
    EXPECT_FALSE(p["isHiding"]);
    EXPECT_TRUE(report["projectiles"].is_array());
    EXPECT_EQ(report["timeScale"], 1) << "the slow motion of the branch is over";
    // The boards of the chosen path fall to shots; the first three may fall
    // to the grenade.
    EXPECT_GE(p["hitCount"].get<double>(), 2);
    EXPECT_TRUE(report["texts"].contains("VictoryCanvas/Base/Stats/TextScore"));
    EXPECT_EQ(logErrors(report), std::vector<std::string>{});

    // At least one pickup of each kind collected on the way; a grenade thrown
    // leaves its slot, so not every collected throwable is still stored.
    std::map<std::string, int> collected;
    // Counts the pickups taken, by kind. A kind nobody collected has no entry, and the lookup
    // below then gives 0, which fails the check.
    for (const json& pickup : report["pickups"])
        if (pickup["isPickedup"]) ++collected[pickup["kind"].get<std::string>()];
    for (const char* kind : {"health", "throwable", "weapon"}) EXPECT_GE(collected[kind], 1) << kind;
    // Counts the throwables still lying in the item slots at the end; empty slots are null and
    // skipped.
    int thrownOrStored = 0;
    for (const json& slot : p["items"])
        if (!slot.is_null()) {
            EXPECT_TRUE(slot["isPickedup"]);
            EXPECT_NE(slot["kind"], "weapon");  // weapons never enter the item slots
            thrownOrStored += slot["kind"] == "throwable";
        }
    // Fewer stored than collected proves that one was used: 2 collected with 1 in the slots
    // passes, 2 with 2 fails.
    EXPECT_LT(thrownOrStored, collected["throwable"]) << "no grenade was used";
}

// With nobody playing, the first wave's enemies win.
TEST(KelvaneRun, TheDemoWithNoInputEndsInGameOverAtTheFirstWave) {
    // Neither --autoplay nor --input is given, so the player never acts and the run must end by
    // defeat within the 90 seconds.
    json report = runForReport({"run", "Demo", "--seconds", "90", "--until-end"});
    ASSERT_FALSE(report.is_discarded());
    EXPECT_TRUE(report["ended"]);
    EXPECT_EQ(report["controller"]["currentWaypoint"], "Range");
    EXPECT_EQ(report["controller"]["enemiesLeft"], 3);
    const json& p = report["players"][0];
    EXPECT_TRUE(p["isDead"]);
    EXPECT_EQ(p["health"], 0);
    EXPECT_TRUE(report["texts"].contains("GameOverCanvas/Base/Title"));
    EXPECT_FALSE(report["texts"].contains("VictoryCanvas/Base/Title"));
    // Counts enemies both active and alive. It must agree with the controller's enemiesLeft above,
    // so the two records of the wave are checked against each other.
    int inPlay = 0;
    for (const json& e : report["enemies"]) inPlay += e["active"].get<bool>() && !e["isDead"].get<bool>();
    EXPECT_EQ(inPlay, 3);
    EXPECT_EQ(logErrors(report), std::vector<std::string>{});
}

TEST(KelvanePlay, FallsBackToHeadlessAutoplayAndPrintsTheEndScreen) {
    // --headless: on a desktop the plain command would open a window and wait.
    ProgramResult r = runKelvane({"play", "--headless"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("headless with autoplay"), std::string::npos);
    EXPECT_NE(r.out.find("waypoint reached: Range"), std::string::npos);
    EXPECT_NE(r.out.find("wave cleared: Range"), std::string::npos);
    // Autoplay ducks the balls thrown at it and comes out again to shoot.
    const std::size_t hidden = r.out.find("behind cover");
    EXPECT_NE(hidden, std::string::npos);
    EXPECT_NE(r.out.find("out of cover", hidden), std::string::npos);
    EXPECT_NE(r.out.find("victory"), std::string::npos);
    EXPECT_NE(r.out.find("COMPLETION 100%"), std::string::npos) << r.out;
}

// Every sound the run started, as (clip, source) pairs in order.
std::vector<std::pair<std::string, std::string>> soundsOf(const json& report) {
    std::vector<std::pair<std::string, std::string>> out;
    // Time, pitch and volume are left out so that the list can be compared exactly; the caller
    // checks those on their own.
    for (const json& s : report["sounds"]) out.emplace_back(s["clip"], s["source"]);
    return out;
}

// From the start menu into the demo level, a shot, the pause screen's Main
// menu, and Music switched off there; all by keys, as a player does it.
TEST(KelvaneMenus, StartMenuToTheLevelAndBackWithMusicSwitchedOff) {
    std::string prefs = scratchFile("preferences.json");
    json report = runForReport({"run", "StartMenu", "--input", sourcePath("tests/app/data/menu_round_trip_input.jsonl"),
                                "--seconds", "10", "--prefs", prefs});
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["scene"], "StartMenu");
    EXPECT_EQ(report["controller"], nullptr) << "the level is gone";
    // The level was left through its pause screen, so this makes sure that time runs at normal
    // speed again in the menu.
    EXPECT_EQ(report["timeScale"], 1);
    const json& texts = report["texts"];
    EXPECT_EQ(texts["MenuCanvas/Buttons/ButtonMusic/Text"], "MUSIC:OFF");
    EXPECT_EQ(texts["MenuCanvas/Buttons/ButtonSound/Text"], "SOUND:ON");
    EXPECT_EQ(logErrors(report), std::vector<std::string>{});

    json stored = json::parse(readFile(prefs), nullptr, false);
    // Also catches a missing or unreadable file, since a discarded value is not an object.
    ASSERT_TRUE(stored.is_object()) << readFile(prefs);
    EXPECT_EQ(stored["MusicVolume"], 0);

    // One music play in the whole run: the menu's music object carried on
    // through the level and back (any other would have started its own).
    using Played = std::pair<std::string, std::string>;
    // The whole list is compared, so an extra, missing or reordered sound fails the test.
    const std::vector<Played> expected = {
        {"sounds/music.ogg", "Music"},        {"sounds/click.wav", "SoundSource"},  // Play
        {"sounds/reload.wav", "SoundSource"},  // the pistol drawn as the level starts
        {"sounds/shoot.wav", "SoundSource"},  {"sounds/click.wav", "SoundSource"},  // Main menu
        {"sounds/click.wav", "SoundSource"},                                        // Music
    };
    EXPECT_EQ(soundsOf(report), expected) << report["sounds"].dump(1);
    for (const json& s : report["sounds"]) {
        EXPECT_GE(s["time"].get<double>(), 0);
        EXPECT_GT(s["pitch"].get<double>(), 0.8);
        // This holds for the music too, although it is switched off by the end: the entry keeps
        // the volume from when the sound started.
        EXPECT_EQ(s["volume"], 1);
    }
    EXPECT_TRUE(report["sounds"][0]["loop"]);
}

TEST(KelvaneMenus, TheSwitchesSurviveARestartOfTheProgram) {
    std::string prefs = scratchFile("preferences.json");
    // This run is only there to write the store; its report is not needed.
    runForReport({"run", "StartMenu", "--input", sourcePath("tests/app/data/menu_round_trip_input.jsonl"), "--seconds",
                  "10", "--prefs", prefs});
    // No input this time, so the switched-off music can come only from the store the first run
    // left.
    json again = runForReport({"run", "StartMenu", "--seconds", "0.5", "--prefs", prefs});
    EXPECT_EQ(again["texts"]["MenuCanvas/Buttons/ButtonMusic/Text"], "MUSIC:OFF");
    ASSERT_FALSE(again["sounds"].empty());
    EXPECT_EQ(again["sounds"][0]["clip"], "sounds/music.ogg");
    EXPECT_EQ(again["sounds"][0]["volume"], 0) << "the music starts silent";

    // Without --prefs the store is the user's own under $XDG_CONFIG_HOME.
    fs::path own = fs::path(configHome()) / "kelvane" / "preferences.json";
    // Removed first, so that what is read below was written by this run. A file that does not
    // exist is no error here.
    fs::remove(own);
    runForReport(
        {"run", "StartMenu", "--input", sourcePath("tests/app/data/menu_round_trip_input.jsonl"), "--seconds", "10"});
    EXPECT_NE(readFile(own.string()).find("\"MusicVolume\": 0"), std::string::npos) << readFile(own.string());
    // Removed again, so later runs without --prefs do not start with the music off.
    fs::remove(own);
}

TEST(KelvaneMenus, ACorruptStoreGivesTheDefaultsAndOneWarning) {
    std::string prefs = scratchFile("preferences.json");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(prefs) << "{ not json";
    json report = runForReport({"run", "StartMenu", "--seconds", "0.5", "--prefs", prefs});
    EXPECT_EQ(report["texts"]["MenuCanvas/Buttons/ButtonMusic/Text"], "MUSIC:ON");
    int warnings = 0;
    // Only warnings that name the store's path count; others may appear without failing the test.
    for (const json& line : report["log"])
        if (line["level"] == "warning" && line["text"].get<std::string>().find(prefs) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << report["log"].dump(1);
}

TEST(KelvanePlay, WithoutASceneStartsAtTheStartMenu) {
    // A preferences file of its own keeps the run away from the user's store.
    ProgramResult r = runKelvane({"play", "--headless", "--prefs", scratchFile("preferences.json")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("playing \"StartMenu\" headless"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("victory"), std::string::npos) << "the menu's Play led into the level";
}
