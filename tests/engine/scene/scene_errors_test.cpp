/*
 * Feeds broken scene files to the scene checker and compares the errors it reports. Each table row
 * is written to the content folder and checked, and its error is looked up by message and compared
 * by file, line, object path and field path. The same file is then loaded, which must fail, log
 * the message and leave the world empty. Two further tests cover a file with several faults, which
 * must all be reported in one pass, and a file that cannot be read.
 */
#include <gtest/gtest.h>

#include "tests/engine/scene/scene_test_support.h"

namespace Kelvane::Engine::SceneTest {
namespace {

struct BadFile {
    // Also becomes the test's name once the other characters are replaced by underscores, so two
    // rows must still differ after that replacement.
    const char* what;
    // Templates and pictures that the scene refers to. They are written to the content folder
    // before the scene is checked.
    std::vector<std::pair<const char*, const char*>> extraFiles;  // relative path, text
    const char* scene;                                            // levels/bad.json
    // Names the template's file, not the scene's, when the fault is inside a template that the
    // scene pulls in.
    const char* file;                                             // where the error is, relative to content
    // Counted from 1 within the file named above, so for a fault in a template it is the
    // template's own line.
    int line;
    // Path from the root object, with slashes between the names. It is the object that holds the
    // fault: the dangling path row expects "A/B", where the reference is written, and not
    // "A/Nobody", which it points to.
    const char* object;
    // Class and field name, followed by list indexes from 0 and record members. In the nested
    // record row the first area is an empty record and the second has the bad bonus, hence
    // "Everything.areas[1].bonus".
    const char* field;
    // The test also uses this text to pick the error out of the list, so it must be specific
    // enough not to match another error of the same scene.
    const char* message;  // a part of the message
};

// Each scene puts the fault on a line of its own.
const std::vector<BadFile> kBadFiles = {
    {"malformed text",
     {},
     "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
     "levels/bad.json",
     2,
     "",
     "",
     "malformed JSON"},
    {"duplicate key",
     {},
     "{\"objects\": [{\"name\": \"A\",\n\"name\": \"B\"}]}",
     "levels/bad.json",
     2,
     "",
     "",
     "the key \"name\" appears twice"},
    {"unterminated comment", {}, "{\"objects\": []}\n/* no end", "levels/bad.json", 2, "", "", "malformed JSON"},
    {"no object list", {}, "{\n\"object\": []\n}", "levels/bad.json", 2, "", "", "unknown key \"object\""},
    {"object without a name",
     {},
     "{\"objects\": [\n{\"tag\": \"x\"}\n]}",
     "levels/bad.json",
     2,
     "",
     "",
     "needs a \"name\""},
    {"unknown object key",
     {},
     "{\"objects\": [{\"name\": \"A\",\n\"colour\": 1}]}",
     "levels/bad.json",
     2,
     "A",
     "",
     "unknown key \"colour\""},
    {"unknown class",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [\n{\"class\": \"Nope\"}]}]}",
     "levels/bad.json",
     2,
     "A",
     "",
     "unknown component class \"Nope\""},
    {"abstract class",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [\n{\"class\": \"AbstractPart\"}]}]}",
     "levels/bad.json",
     2,
     "A",
     "",
     "abstract"},
    {"unknown field",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"cuont\": 1}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.cuont",
     "unknown field \"cuont\" of Everything"},
    {"wrong type",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"count\": "
     "\"ten\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.count",
     "expected an integer, got \"ten\""},
    {"integer out of range",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"count\": "
     "4294967296}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.count",
     "out of the 32-bit range"},
    {"fraction for an integer",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"count\": "
     "2.5}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.count",
     "expected a whole number"},
    {"float out of range",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"speed\": "
     "1e39}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.speed",
     "out of the 32-bit float range"},
    {"non-finite float",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"speed\": "
     "1e999}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.speed",
     "not finite"},
    {"short vector",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"offset\": [1, "
     "2]}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.offset",
     "expected [x, y, z]"},
    {"bad placement",
     {},
     "{\"objects\": [{\"name\": \"A\",\n\"position\": [1, \"x\", 3]}]}",
     "levels/bad.json",
     2,
     "A",
     "",
     "position: element 1: expected a number"},
    {"bad nested record field",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\"areas\": "
     "[{},\n{\"bonus\": "
     "true}]}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.areas[1].bonus",
     "expected an integer, got true"},
    {"dangling path",
     {},
     "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\", \"components\": [{\"class\": \"Everything\", "
     "\"fields\": {\n\"target\": \"A/Nobody\"}}]}]}]}",
     "levels/bad.json",
     2,
     "A/B",
     "Everything.target",
     "dangling reference: no object at \"A/Nobody\""},
    {"dangling id",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"targets\": "
     "[\"#ghost\"]}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.targets[0]",
     "no object with id \"ghost\""},
    {"ambiguous path",
     {},
     "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"X\"}, {\"name\": \"X\"}], \"components\": "
     "[{\"class\": "
     "\"Everything\", \"fields\": {\n\"anchor\": \"A/X\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.anchor",
     "ambiguous reference"},
    {"duplicate id",
     {},
     "{\"objects\": [{\"name\": \"A\", \"id\": \"a\"},\n{\"name\": \"B\", \"id\": \"a\"}]}",
     "levels/bad.json",
     2,
     "B",
     "",
     "id \"a\" is already used by \"A\""},
    {"component not on the target",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"receiver\": "
     "\"A\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.receiver",
     "has no Receiver component"},
    {"missing asset",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"picture\": "
     "\"pictures/none.pic\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.picture",
     "missing asset \"pictures/none.pic\""},
    {"asset the loader refuses",
     {{"pictures/bad.pic", "bad data"}},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"picture\": "
     "\"pictures/bad.pic\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.picture",
     "not a test picture"},
    {"asset path leaving the content folder",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"picture\": "
     "\"pictures/../../secret.pic\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.picture",
     "leaves the content folder"},
    {"absolute asset path",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"picture\": "
     "\"/etc/passwd\"}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.picture",
     "is absolute"},
    {"missing template",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"prefab\": "
     "{\"template\": \"Ghost\"}}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.prefab",
     "no template \"Ghost\""},
    {"template name with folders",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"prefab\": "
     "{\"template\": \"../levels/bad\"}}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.prefab",
     "must be a plain name"},
    {"template cycle",
     {{"templates/TA.json",
       "{\"objects\": [{\"name\": \"TA\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\"prefab\": "
       "{\"template\": \"TB\"}}}]}]}"},
      {"templates/TB.json",
       "{\"objects\": [{\"name\": \"TB\", \"components\": [{\"class\": \"Everything\", \"fields\": {\n\n\"prefab\": "
       "{\"template\": \"TA\"}}}]}]}"}},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\"prefab\": "
     "{\"template\": \"TA\"}}}]}]}",
     "templates/TB.json",
     3,
     "TB",
     "Everything.prefab",
     "template cycle: TA -> TB -> TA"},
    {"error inside a template",
     {{"templates/T.json", "{\"objects\": [{\"name\": \"T\", \"children\": [{\"name\": \"C\",\n\"scale\": 2}]}]}"}},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\"prefab\": "
     "{\"template\": \"T\"}}}]}]}",
     "templates/T.json",
     2,
     "T/C",
     "",
     "scale: expected [x, y, z]"},
    {"template file with two roots",
     {{"templates/T.json", "{\"objects\": [{\"name\": \"T\"}, {\"name\": \"U\"}]}"}},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\"prefab\": "
     "{\"template\": \"T\"}}}]}]}",
     "templates/T.json",
     0,
     "",
     "",
     "exactly one root object, found 2"},
    {"unknown operation",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Receiver\"}, {\"class\": \"Everything\", "
     "\"fields\": {\"specialFunctions\": [\n{\"target\": \"A\", \"operation\": \"Nope\"}]}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.specialFunctions[0]",
     "no component of \"A\" has an operation \"Nope\""},
    {"argument of the wrong type",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Receiver\"}, {\"class\": \"Everything\", "
     "\"fields\": {\"specialFunctions\": [\n{\"target\": \"A\", \"operation\": \"Hit\", \"argument\": \"five\"}]}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.specialFunctions[0]",
     "takes an argument of type integer, not a string"},
    {"call without an operation",
     {},
     "{\"objects\": [{\"name\": \"A\", \"components\": [{\"class\": \"Everything\", \"fields\": {\"specialFunctions\": "
     "[\n{\"target\": \"A\"}]}}]}]}",
     "levels/bad.json",
     2,
     "A",
     "Everything.specialFunctions[0]",
     "needs an \"operation\""},
};

// Joins the shared scene fixture, which provides content, files, world and write, with one row of
// the table. GoogleTest constructs a new fixture object for each row.
class SceneErrorsTable : public SceneFixture, public ::testing::WithParamInterface<BadFile> {};

// Checks the row's scene first and loads it afterwards, so the world is still untouched when the
// load is tested.
TEST_P(SceneErrorsTable, NamesFileLineObjectAndField) {
    const BadFile& bad = GetParam();
    for (auto& [path, text] : bad.extraFiles) write(path, text);
    std::filesystem::path scene = write("levels/bad.json", bad.scene);
    // The generic form uses forward slashes on every platform, so the comparison does not depend
    // on the system's separator.
    std::string expectedFile = (content / bad.file).generic_string();

    SceneErrors errors = files.check(scene);
    // The error is searched for by message instead of taking the first one, so a row still passes
    // if its fault causes further errors.
    auto found = std::find_if(errors.begin(), errors.end(),
                              [&](const SceneError& e) { return e.message.find(bad.message) != std::string::npos; });
    // This has to be a fatal check, because the lines below dereference the iterator. On failure
    // it prints the errors that were reported.
    ASSERT_NE(found, errors.end()) << "got:\n" << describe(errors);
    EXPECT_EQ(found->file, expectedFile);
    EXPECT_EQ(found->line, bad.line);
    EXPECT_EQ(found->object, bad.object);
    EXPECT_EQ(found->field, bad.field);
    // The full text is what a person reads, so it must repeat the location and not leave it only
    // in the separate members.
    std::string text = found->text();
    EXPECT_NE(text.find(expectedFile), std::string::npos) << text;
    // Tests for a non-empty string by its first character. Rows without a field skip this, since
    // they would otherwise demand the words field "" in the text.
    if (*bad.field) {
        EXPECT_NE(text.find(std::string("field \"") + bad.field + "\""), std::string::npos) << text;
    }
    // Skipped in the same way for errors that belong to no object, such as malformed JSON, where
    // parsing stops before there is an object to name.
    if (*bad.object) {
        EXPECT_NE(text.find(std::string("object \"") + bad.object + "\""), std::string::npos) << text;
    }

    // Loading reports the same and builds nothing.
    SceneErrors loadErrors = files.loadFile(scene);
    // The returned list only has to be non-empty here, as its contents were compared above through
    // the check.
    EXPECT_FALSE(loadErrors.empty());
    // An empty root list shows that the objects in front of the fault were not left behind. The
    // duplicate id row, for example, has a valid "A" before the faulty "B".
    EXPECT_TRUE(world.rootObjects().empty());
    // A load has to write its errors to the world's log as well as return them, so that callers
    // who ignore the result still leave a trace.
    EXPECT_TRUE(world.log().contains(bad.message));
}

// Makes one test per row. The last argument turns the row into a readable test name in place of a
// bare index.
INSTANTIATE_TEST_SUITE_P(BadFiles, SceneErrorsTable, ::testing::ValuesIn(kBadFiles), [](const auto& testCase) {
    std::string name = testCase.param.what;
    // GoogleTest accepts only letters, digits and underscores in these names, so "non-finite
    // float" becomes "non_finite_float". The cast to unsigned char is needed because isalnum is
    // undefined for negative values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

using SceneCheck = SceneFixture;

// Puts an unknown class, three bad fields of one component and a short position into one file. The
// checker must carry on after each of them, both within a component and from one object to the
// next.
TEST_F(SceneCheck, ReportsEveryErrorOfAFileAtOnce) {
    std::filesystem::path scene = write("levels/bad.json", R"({"objects": [
  {"name": "A", "components": [{"class": "Nope"}]},
  {"name": "B", "components": [{"class": "Everything", "fields": {
    "count": "ten",
    "target": "Nobody",
    "picture": "pictures/none.pic"
  }}]},
  {"name": "C", "position": [0, 0]}
]})");
    SceneErrors errors = files.check(scene);
    std::vector<std::pair<int, std::string>> got;
    // The bar keeps object and field apart and remains when there is no field, so the error of C
    // becomes "C|".
    for (const SceneError& e : errors) got.emplace_back(e.line, e.object + "|" + e.field);
    // Sorting by line makes the comparison independent of the order in which the errors are found;
    // references, for instance, may be resolved later than plain values.
    std::sort(got.begin(), got.end());
    // The whole list is compared, so an additional error fails the test just as a lost one does.
    EXPECT_EQ(
        got,
        (std::vector<std::pair<int, std::string>>{
            {2, "A|"}, {4, "B|Everything.count"}, {5, "B|Everything.target"}, {6, "B|Everything.picture"}, {8, "C|"}}))
        << describe(errors);
}

// Nothing writes levels/none.json, so opening it fails before there is any text to parse.
TEST_F(SceneCheck, UnreadableFileIsOneError) {
    SceneErrors errors = files.check(content / "levels/none.json");
    // Stops the test if the list is empty, since the lines below read its first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("levels/none.json"), std::string::npos);
    EXPECT_NE(errors[0].message.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace Kelvane::Engine::SceneTest
