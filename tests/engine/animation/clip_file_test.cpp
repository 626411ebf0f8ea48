/*
 * Reads animation clips from JSON, by way of the asset registry, from a string and from a path on
 * disk, and checks the clip built or the error text returned. Parsing yields either a clip or
 * nothing plus a message that gives the file, the line and the field at fault. The same sample
 * text serves the loading test and the last test, which samples the parsed clip on a small object
 * tree to show that curve paths lead to the right objects.
 */
#include "engine/animation/animation_clip.h"

#include "engine/animation/register.h"
#include "engine/scene/asset_registry.h"
#include "tests/engine/ui/content_folder.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// Covers the accepted variants at once: keys as pairs or as objects, a curve with no path, two
// keys at one time, and events out of time order with each kind of argument.
const char* kHealthGain = R"({
  "wrapMode": "Loop",
  "curves": [
    {"path": "", "property": "localScale.x", "keys": [[0, 1], [0.25, 1.5], [0.5, 1]]},
    {"path": "Icon/Glow", "property": "color.a", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
    {"property": "active", "keys": [[0, 1], [0.3, 0], [0.3, 1]]}
  ],
  "events": [
    {"time": 0.4, "function": "Say", "argument": "late"},
    {"time": 0.1, "function": "Hit", "argument": 3},
    {"time": 0.1, "function": "Scale", "argument": 0.5},
    {"time": 0.2, "function": "Toggle", "argument": true}
  ]
})";

TEST(ClipFileTest, ReadsCurvesAndEventsAndNamesTheClipAfterItsFile) {
    ContentFolder folder;
    AssetRegistry assets(folder.root());
    // The registry needs the loader for clips before load() is asked for one.
    registerAnimationAssetLoaders(assets);
    // The JSON holds no name, so the clip takes the file's name without folder and extension.
    folder.write("animations/HealthGain.json", kHealthGain);
    std::string error;
    auto clip = assets.load<AnimationClip>("animations/HealthGain.json", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "HealthGain");
    EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
    // The last key, at 0.5 s, sets the length, as the latest event comes earlier, at 0.4 s.
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->curves().size(), 3u);
    EXPECT_EQ(clip->curves()[1].path, "Icon/Glow");
    // 0.125 lies half way between the keys 1 at 0 s and 1.5 at 0.25 s. The line below shows that
    // times past the last key keep its value.
    EXPECT_FLOAT_EQ(clip->curves()[0].evaluate(0.125f), 1.25f);
    EXPECT_FLOAT_EQ(clip->curves()[0].evaluate(9), 1.0f);
    EXPECT_FLOAT_EQ(clip->curves()[2].evaluateStep(0.3f), 1.0f);  // the later of two keys at one time
    // Just before 0.3 the first key's 1 still holds. The 0 at 0.3 is replaced by the 1 at the same
    // time, so it does not show at either moment.
    EXPECT_FLOAT_EQ(clip->curves()[2].evaluateStep(0.29f), 1.0f);
    ASSERT_EQ(clip->events().size(), 4u);
    // By time; events at one time keep their authored order.
    EXPECT_EQ(clip->events()[0].function, "Hit");
    // The JSON value decides the kind: 3 is an Int, 0.5 a Float, true a Bool and "late" a String.
    // Sorted by time, the order is Hit, Scale, Toggle, Say.
    EXPECT_EQ(clip->events()[0].argument.kind, EventArgument::Kind::Int);
    EXPECT_EQ(clip->events()[1].argument.kind, EventArgument::Kind::Float);
    EXPECT_EQ(clip->events()[2].argument.kind, EventArgument::Kind::Bool);
    EXPECT_EQ(clip->events()[3].argument.s, "late");
}

TEST(ClipFileTest, ExplicitNameAndLength) {
    std::string error;
    // The arguments after the text are the file name for messages and a fallback name. The "name"
    // field wins over "file", and the "length" of 2 wins over the event at 1 s.
    auto clip =
        AnimationClip::parse(R"({"name": "Attack", "length": 2, "events": [{"time": 1, "function": "ExecuteAttack"}]})",
                             "Attack.json", "file", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Attack");
    EXPECT_FLOAT_EQ(clip->length(), 2.0f);
}

TEST(ClipFileTest, BadFilesNameTheFieldAndTheProblem) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Indexes in messages count from 0: "key 2" is the third key, whose 0.25 falls below the 0.5
    // before it. The two fillAmount curves clash because both also have the same path, left out in
    // each. 4000000000 exceeds the largest 32-bit integer, 2147483647.
    const Case cases[] = {
        {R"({"curves": [{"property": "colour.a", "keys": [[0, 1]]}]})",
         "clip.json:1: curves[0].property: unknown property \"colour.a\""},
        {R"({"curves": [{"property": "color.a", "keys": [[0, 1], [0.5, 2], [0.25, 3]]}]})",
         "clip.json:1: curves[0]: key 2: times must not go down"},
        {R"({"curves": [{"property": "color.a", "keys": []}]})",
         "clip.json:1: curves[0]: a curve needs at least one key"},
        {R"({"curves": [{"property": "color.a", "keys": [[-1, 0]]}]})", "clip.json:1: curves[0]: key 0: time must be"},
        {R"({"curves": [{"property": "color.a", "keys": [[0, "high"]]}]})",
         "clip.json:1: curves[0].keys[0][1]: expected a number"},
        {R"({"curves": [{"property": "fillAmount", "keys": [[0, 1]]}, {"property": "fillAmount", "keys": [[0, 0]]}]})",
         "clip.json:1: curves[1]: a second curve for property fillAmount"},
        {R"({"curves": [{"keys": [[0, 1]]}]})", "clip.json:1: curves[0].property: missing"},
        {R"({"wrapMode": "PingPong"})",
         "clip.json:1: wrapMode: is \"PingPong\", expected one of Once, Loop, ClampForever"},
        {R"({"length": 0.5, "events": [{"time": 0.8, "function": "Hit"}]})",
         "clip.json:1: events: an event at 0.800000 lies past the clip's length"},
        {R"({"events": [{"time": 0.1}]})", "clip.json:1: events[0].function: missing"},
        {R"({"events": [{"time": 0.1, "function": "Hit", "argument": [1]}]})",
         "clip.json:1: events[0].argument: must be a bool, a number or a string"},
        {R"({"events": [{"time": 0.1, "function": "Hit", "argument": 4000000000}]})",
         "clip.json:1: events[0].argument: integer out of the 32-bit range"},
        {R"({"curvs": []})", "clip.json:1: curvs: unknown field"},
        {R"({"curves": [{"property": "active", "key": []}]})", "clip.json:1: curves[0].key: unknown field"},
        {R"([1, 2])", "clip.json:1: a clip file must hold one JSON object"},
        {R"({"curves": [)", "clip.json:1: malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(AnimationClip::parse(c.json, "clip.json", "clip", error));
        // The expected text may be just a part of the message, so some cases leave out its end. A
        // change to the wording in front of that end still breaks them.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ClipFileTest, MissingFileIsRefused) {
    std::string error;
    EXPECT_FALSE(AnimationClip::loadFile("/nonexistent/clip.json", error));
    EXPECT_NE(error.find("cannot read /nonexistent/clip.json: it does not exist"), std::string::npos) << error;
}

// A loaded clip on a legacy player: the pose lands on the path's object.
using ClipOnPlayerTest = UiWorld;
TEST_F(ClipOnPlayerTest, CurvesReachTheObjectsTheirPathsName) {
    std::string error;
    auto clip = AnimationClip::parse(kHealthGain, "HealthGain.json", "HealthGain", error);
    ASSERT_TRUE(clip) << error;
    GameObject& c = canvas("Canvas");
    // This object is the root for the clip's paths: an empty path means the slot itself, and
    // "Icon/Glow" is looked up below it.
    GameObject& slot = element("Health", c, {0, 0}, {10, 10});
    // The inner call creates Icon under the slot and the outer one puts Glow under Icon, which
    // gives the path the clip asks for.
    Image& glow = element("Glow", element("Icon", slot, {0, 0}, {10, 10}), {0, 0}, {10, 10}).addComponent<Image>();
    // 0.25 s is the key with scale 1.5 and half of the 0.5 s alpha ramp, hence 0.5 for the glow.
    clip->sample(slot, 0.25f);
    EXPECT_FLOAT_EQ(slot.transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(glow.color().a, 0.5f);
    EXPECT_FALSE(world.log().count(LogLevel::Error));
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
