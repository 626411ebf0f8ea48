// Files and arguments as a hostile or careless author would write them: each
// ends with a clear message and its exit status, never an abort, a hang or
// a run that eats the machine (every run is bounded by a time limit).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/commands.h"
#include "tests/app/program.h"

using namespace Kelvane::Test;
namespace fs = std::filesystem;

namespace {

// One text substitution in a content file, so a case can spoil authored content without a broken
// copy of its own in the tree.
struct Edit {
    std::string file;  // inside the content folder
    std::string from;  // text replaced (the first time it appears)
    // In a .glb it should be as long as `from`, because the container stores byte lengths:
    // "mesh":0 and "mesh":7 are both 8 characters.
    std::string to;
};

// One run of the program and what it must end with. Rows, badNumber() and the HostileOutput test
// fill it by position, so a field added or moved here has to be followed in all of them.
struct HostileCase {
    const char* what;
    std::vector<Edit> edits;        // applied to a copy of the content folder, "@content" in the arguments
    std::vector<std::string> args;  // "@dir" is a scratch folder holding "script.jsonl" and "fifo.json"
    std::string script;             // written to @dir/script.jsonl
    // In the table 0 goes with a message that does not stop the command, 1 with something that
    // cannot be accepted, read or written, and 2 with a refused frame time.
    int status;
    // A fragment looked for anywhere in the output. Leave out the line number after a .json or
    // .jsonl name, since it is stripped before the search.
    std::string message;  // expected on standard error
};

void writeBytes(const fs::path& file, const std::string& text) {
    // Binary mode keeps every byte as given, which the .glb models and the names with invalid
    // UTF-8 depend on. Opening also empties the file, so edited text replaces the old.
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string replaced(std::string text, const Edit& e) {
    auto at = text.find(e.from);
    // Fails the case when the content no longer holds the text, which would otherwise run
    // unspoiled. The test goes on after this, so the check below is still needed: replace() at
    // npos would throw.
    EXPECT_NE(at, std::string::npos) << e.file << " has no \"" << e.from << "\"";
    if (at != std::string::npos) text.replace(at, e.from.size(), e.to);
    return text;
}

// Sets up a scratch folder, spoils a private copy of the content, fills in the placeholders and
// runs the program. The named pipe has no writer, so a program that simply opened it for reading
// would wait for ever.
ProgramResult runCase(const HostileCase& c) {
    fs::path dir = scratchFile("hostile");
    fs::create_directories(dir);
    writeBytes(dir / "script.jsonl", c.script);
    ::mkfifo((dir / "fifo.json").c_str(), 0600);
    fs::path content = dir / "content";
    // Without an overwrite option this throws if a file is already there, so the scratch folder
    // must not hold an earlier copy.
    fs::copy(sourcePath("content"), content, fs::copy_options::recursive);
    // Each edit reads the file back from the copy, so a second edit of the same file builds on the
    // first.
    for (const Edit& e : c.edits) writeBytes(content / e.file, replaced(readFile((content / e.file).string()), e));
    std::vector<std::string> args;
    for (std::string a : c.args) {
        // 8 is the length of "@content", as 4 is of "@dir" below. Only the first of each in an
        // argument is filled in.
        if (auto at = a.find("@content"); at != std::string::npos) a.replace(at, 8, content.string());
        if (auto at = a.find("@dir"); at != std::string::npos) a.replace(at, 4, dir.string());
        args.push_back(a);
    }
    // Added unless the case names its own folder, as the one with /nonexistent does. Without it
    // the edits to input.json and scenes.json would not be what the program reads.
    if (std::find(args.begin(), args.end(), "--content") == args.end()) args.insert(args.end(), {"--content", content});
    return runKelvane(args);
}

// These strings must stay above kCases: objects of one file are initialised in the order they are
// defined, and the table is built from them.
const std::string kRange = "levels/shooting_range.json";

const std::string kPistol = "templates/Pistol.json";
// The comma ends the number, so the search cannot stop at the start of a 50; replacements must put
// it back to keep the JSON well formed.
const std::string kPlayerHealth = "\"health\": 5,";  // the player's, the first health in the range
const std::string kAmmo = "\"ammo\": 6,";

// A check of the shooting range with one authored number changed.
HostileCase badNumber(const char* what, std::string file, std::string from, std::string to, std::string message) {
    // The scene checked is the range even when a template is edited, so a fault in Pistol.json or
    // HitSpark.json has to show through the level that uses it.
    return {what,
            {{std::move(file), std::move(from), std::move(to)}},
            {"check", "@content/" + kRange},
            "",
            1,
            std::move(message)};
}

// `entry` n times, each followed by ", ".
std::string entries(const std::string& entry, int n) {
    // The trailing separator lets the result stand directly before another entry: 64 times "null"
    // followed by "null]" closes a list of 65.
    std::string all;
    for (int i = 0; i < n; ++i) all += entry + ", ";
    return all;
}

// A check of the shooting range with an array grown past its limit by
// entries put in front of the authored ones.
HostileCase longArray(const char* what, std::string file, const std::string& key, const std::string& entry, int more,
                      std::string message) {
    // Must match the file's spacing exactly. `more` adds to the authored entries: 64 weapons put
    // before the one already there make 65, one past the limit.
    const std::string opening = "\"" + key + "\": [";
    return badNumber(what, std::move(file), opening, opening + entries(entry, more), std::move(message));
}

// Counts sit just past a limit or far beyond it, and the frame counts can be worked out: 86400 s
// at 1e-12 s a frame is 8.64e16 frames. In the invalid UTF-8 texts, the letter after a hex escape
// must not be a hex digit, or C++ reads it as part of the escape; the "o" and "R" used here are
// not.
const HostileCase kCases[] = {
    badNumber("a player health that would make an icon per point", kRange, kPlayerHealth, "\"health\": 100000000,",
              "shooting_range.json: object \"Player\", field \"KLVPlayer.health\": must be from 1 to 1000"),
    badNumber("a player with no health", kRange, kPlayerHealth, "\"health\": 0,",
              "field \"KLVPlayer.health\": must be from 1"),
    badNumber("a player with less than no health", kRange, kPlayerHealth, "\"health\": -5,", "not -5"),
    badNumber("a magazine that would make an icon per round", kPistol, kAmmo, "\"ammo\": 100000000,",
              "Pistol.json: object \"Pistol\", field \"KLVWeapon.ammo\": must be from 1 to 1000"),
    badNumber("an empty magazine", kPistol, kAmmo, "\"ammo\": 0,", "field \"KLVWeapon.ammo\": must be from 1"),
    badNumber("a negative magazine", kPistol, kAmmo, "\"ammo\": -1,", "not -1"),
    badNumber("a shot of 2^31 pellets", kPistol, kAmmo, "\"ammo\": 6, \"pelletsPerShot\": 2147483647,",
              "field \"KLVWeapon.pelletsPerShot\": must be from 1 to 256"),
    badNumber("a shot of no pellets", kPistol, kAmmo, "\"ammo\": 6, \"pelletsPerShot\": 0,", "not 0"),
    longArray("a player with 65 weapon slots", kRange, "weapons", "{\"template\": \"Pistol\"}", 64,
              "shooting_range.json: object \"Player\", field \"KLVPlayer.weapons\": must hold from 0 to 64 entries "
              "(each slot's weapon is copied for the player; switching goes through them), not 65"),
    badNumber("a player with 65 item slots", kRange, "\"weapons\": [",
              "\"items\": [" + entries("null", 64) + "null], \"weapons\": [",
              "field \"KLVPlayer.items\": must hold from 0 to 64 entries"),
    {"a player whose first weapon slot is empty",
     {{kRange, "\"weapons\": [", "\"weapons\": [null, "}},
     {"check", "@content/" + kRange},
     "",
     0,
     "object \"Player\", field \"KLVPlayer.weapons\": warning: the player has no default weapon (slot 0)"},
    longArray("a waypoint with 17 branches", kRange, "nextWaypoint", "\"Route/Finish\"", 16,
              "object \"Route/Start\", field \"KLVWaypoint.nextWaypoint\": must hold from 0 to 16 entries"),
    badNumber("a wave of 1001 entries", kRange, "\"nextWaypoint\": [",
              "\"enemies\": [" + entries("{\"spawnDelay\": 0}", 1000) + "{}], \"nextWaypoint\": [",
              "object \"Route/Start\", field \"KLVWaypoint.enemies\": must hold from 0 to 1000 entries"),
    longArray("a board of 66 damage areas", kRange, "damageAreas", "{\"damageMultiplier\": 1}", 64,
              "object \"Targets/Board1\", field \"KLVDestroyable.damageAreas\": must hold from 0 to 64 entries"),
    longArray("a spark of 257 bursts", "templates/HitSpark.json", "bursts", "{\"time\": 0, \"count\": 1}", 256,
              "HitSpark.json: object \"HitSpark\", field \"ParticleSystem.bursts\": must hold from 0 to 256 entries"),
    {"a run of a scene with a refused count",
     {{kRange, kPlayerHealth, "\"health\": 100000000,"}},
     {"run", "ShootingRange", "--seconds", "1"},
     "",
     1,
     "cannot load the scene \"ShootingRange\""},
    {"an input script time too large to hold",
     {},
     {"run", "ShootingRange", "--input", "@dir/script.jsonl"},
     "{\"time\": 1e999, \"tap\": \"Fire1\"}\n",
     1,
     "script.jsonl: line 1: \"time\" must be a number of seconds"},
    {"an input script value too large to hold",
     {},
     {"run", "ShootingRange", "--input", "@dir/script.jsonl"},
     "{\"frame\": 2, \"mouseMove\": [1e999, 3]}\n",
     1,
     "\"mouseMove\" must be a pair of numbers"},
    {"an input script that is not JSON",
     {},
     {"run", "ShootingRange", "--input", "@dir/script.jsonl"},
     "{\"frame\": 2,\n",
     1,
     "script.jsonl: line 1: not valid JSON at column"},
    {"an input map sensitivity too large to hold",
     {{"input.json", "\"sensitivity\": 3", "\"sensitivity\": 1e999"}},
     {"scenes"},
     "",
     0,
     "input.json: inputs[10] (\"Horizontal\"): sensitivity: must be a positive number"},
    {"an input map entry of the wrong kind",
     {{"input.json", "\"gravity\": 3", "\"gravity\": \"fast\""}},
     {"check", "@content/" + kRange},
     "",
     0,
     "warning: input map: "},
    {"a frame time so small the frame count overflows",
     {},
     {"run", "ShootingRange", "--dt", "1e-300"},
     "",
     2,
     "a run is at most 10000000 frames"},
    {"a frame time that would run for ever",
     {},
     {"run", "ShootingRange", "--dt", "1e-12", "--seconds", "86400"},
     "",
     2,
     "would be 8.64e+16 frames; a run is at most 10000000 frames"},
    {"a frame time above the longest step",
     {},
     {"run", "ShootingRange", "--dt", "1", "--seconds", "60"},
     "",
     2,
     "--dt needs a frame time in seconds above 0 and at most 0.3333 (1/3 s, the engine's longest step)"},
    {"a named pipe as a scene to check",
     {},
     {"check", "@dir/fifo.json"},
     "",
     1,
     "fifo.json: cannot read the file: it is a named pipe, not a regular file"},
    {"a named pipe as a scene to run", {}, {"run", "@dir/fifo.json"}, "", 1, "is a named pipe, not a regular file"},
    {"a named pipe as an input script",
     {},
     {"run", "ShootingRange", "--input", "@dir/fifo.json"},
     "",
     1,
     "is a named pipe, not a regular file"},
    {"a device as a scene", {}, {"check", "/dev/zero"}, "", 1, "/dev/zero: cannot read the file: it is a device"},
    {"a folder as a scene", {}, {"check", "@dir"}, "", 1, "cannot read the file: it is a folder"},
    {"a content folder that does not exist",
     {},
     {"run", "Demo", "--content", "/nonexistent"},
     "",
     1,
     "the content folder /nonexistent does not exist"},
    {"a scene list that is not JSON",
     {{"scenes.json", "{", "{,"}},
     {"run", "Demo"},
     "",
     1,
     "scenes.json: malformed JSON"},
    {"a report to a full device",
     {},
     {"run", "ShootingRange", "--seconds", "0.1", "--report", "/dev/full"},
     "",
     1,
     "cannot write the report to /dev/full: cannot write /dev/full: No space left on device"},
    {"a dump to a full device",
     {},
     {"run", "ShootingRange", "--seconds", "0.1", "--dump", "/dev/full"},
     "",
     1,
     "cannot write the dump to /dev/full: cannot write /dev/full: No space left on device"},
    {"a report into a folder that cannot be made",
     {},
     {"run", "ShootingRange", "--seconds", "0.1", "--report", "/dev/null/report.json"},
     "",
     1,
     "cannot write the report to /dev/null/report.json: cannot create the folder"},
    {"a model whose node names a mesh it lacks",
     {{"models/pistol.glb", "\"mesh\":0", "\"mesh\":7"}},
     {"check", "@content/" + kRange},
     "",
     1,
     "field \"Model.model\": cannot load asset \"models/pistol.glb\": "},
    {"a model whose node names a mesh it lacks, run",
     {{"models/pistol.glb", "\"mesh\":0", "\"mesh\":7"}},
     {"run", "ShootingRange", "--seconds", "0.1"},
     "",
     1,
     "pistol.glb (its JSON chunk):1: field \"nodes[0].mesh\": mesh 7 does not exist (the file has meshes 0 to 0)"},
    {"a model that is not a glTF container",
     {{"models/pistol.glb", "glTF", "gltf"}},
     {"check", "@content/" + kRange},
     "",
     1,
     "pistol.glb:1: not a readable glTF file: malformed JSON"},
    {"an object name that is not UTF-8, checked",
     {{kRange, "\"name\": \"Ground\"", "\"name\": \"Gr\xff\xc3ound\""}},
     {"check", "@content/" + kRange},
     "",
     0,
     "shooting_range.json: object \"Gr\\xFF\\xC3ound\", field \"name\": warning: the text \"Gr\\xFF\\xC3ound\" is not "
     "valid UTF-8 (byte 3); reports and dumps write each invalid byte as U+FFFD"},
    {"a shown text that is not UTF-8, checked",
     {{kRange, "\"text\": \"VICTORY\"", "\"text\": \"VICT\xc0\x80RY\""}},
     {"check", "@content/" + kRange},
     "",
     0,
     "object \"VictoryCanvas/Base/Title\", field \"Text.text\": warning: the text \"VICT\\xC0\\x80RY\""},
    {"an object name that is not UTF-8",
     {{kRange, "\"name\": \"Ground\"", "\"name\": \"Gr\xff\xc3ound\""}},
     {"run", "ShootingRange", "--seconds", "0.1", "--dump", "@dir/dump.json"},
     "",
     0,
     "warning: the dump holds text that is not valid UTF-8"},
};

// GoogleTest finds this by the argument's type and prints the description instead of the raw bytes
// of the struct. It has to stay in the namespace of HostileCase.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.what; }

// Messages name "file:LINE: ..."; the line is left out of the comparison so
// the cases do not break when the content files are edited.
std::string withoutLineNumbers(const std::string& text) {
    // Turns "shooting_range.json:12: object" into "shooting_range.json: object". Names ending in
    // .glb do not match, so the cases on pistol.glb spell out their ":1:".
    static const std::regex kFileLine(R"((\.jsonl?):[0-9]+:)");
    return std::regex_replace(text, kFileLine, "$1:");
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

// The checks do not stop at the first failure, so a wrong status and a wrong message are reported
// together, with the program's own output.
TEST_P(HostileInput, EndsWithAClearMessageAndItsStatus) {
    const HostileCase& c = GetParam();
    ProgramResult r = runCase(c);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
    EXPECT_NE(withoutLineNumbers(r.err).find(c.message), std::string::npos)
        << c.what << ": expected \"" << c.message << "\" in:\n"
        << r.err;
    // runGuarded() prints these words for an exception nobody caught, so a case cannot pass on a
    // message that came out that way.
    EXPECT_EQ(r.err.find("internal error"), std::string::npos) << r.err;
}

// Makes a test name from the description, as GoogleTest takes only letters, digits and
// underscores: "a shot of 2^31 pellets" becomes "AShotOf231Pellets". Names must be unique, so two
// descriptions may not differ in punctuation, spacing or first capitals alone.
std::string caseName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name;
    bool upper = true;
    for (char ch : std::string(info.param.what)) {
        // The cast matters because isalnum() and toupper() are undefined for negative values other
        // than EOF, which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(kCases), caseName);

TEST(HostileOutput, TextThatIsNotUtf8IsWrittenAsValidJson) {
    // Has its own path instead of "@dir", because the test reads the dump after runCase() has
    // returned and the scratch folder is not handed back.
    std::string dump = scratchFile("dump.json");
    ProgramResult r = runCase({"",
                               {{kRange, "\"name\": \"Ground\"", "\"name\": \"Gr\xffound\""}},
                               {"run", "ShootingRange", "--seconds", "0.1", "--dump", dump},
                               "",
                               0,
                               ""});
    // Stops here on failure, since there may then be no dump to read.
    ASSERT_EQ(r.status, 0) << r.err;
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // turns into an ordinary test failure.
    auto parsed = nlohmann::json::parse(readFile(dump), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    // EF BF BD is U+FFFD in UTF-8: the single byte FF has become one replacement character and the
    // letters around it are kept.
    EXPECT_NE(parsed.dump().find("Gr\xef\xbf\xbdound"), std::string::npos);
}

// Calls the guard directly, within the test program. Status 3 is used by no case in the table,
// which keeps an escaped exception apart from a refused input.
TEST(LastResort, AnEscapedExceptionIsAMessageAndStatus3) {
    std::ostringstream err;
    int status =
        Kelvane::App::runGuarded([]() -> int { throw std::out_of_range("number overflow parsing '1e999'"); }, err);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(err.str(), "kelvane: internal error: number overflow parsing '1e999'\n");
    // A function that returns normally has its own status passed through.
    EXPECT_EQ(Kelvane::App::runGuarded([] { return 0; }, err), 0);
}

}  // namespace
