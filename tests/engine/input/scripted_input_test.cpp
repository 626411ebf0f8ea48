/*
 * Checks how scripts are parsed and when their events are handed out. Good scripts are polled with
 * a chosen frame and time, with no world or input service involved, and the returned events are
 * compared in order. Bad scripts must be refused as a whole with a single error that names the
 * file and the place.
 */
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

using namespace Kelvane::Engine;

namespace {

// Starts from an empty list, so the result holds just what this one poll delivered.
std::vector<InputEvent> pollAt(ScriptedInput& s, unsigned long long frame, double time) {
    std::vector<InputEvent> out;
    s.poll({frame, time}, out);
    return out;
}

// Comment and blank lines are skipped, and lastFrame reports 2 from the frame-based events. At
// frame 1 and 0.04 s nothing is due. At frame 2 and 0.08 s everything is, and the timed event
// keeps its place between the other two instead of being sorted by kind. The tap counts as two
// events, which makes four.
TEST(ScriptedInput, DeliversEachEventOnceWhenDueInFileOrder) {
    ScriptedInputResult r = ScriptedInput::parse(
        "# a comment\n"
        "{\"frame\": 2, \"keyDown\": \"w\"}\n"
        "\n"
        "{\"time\": 0.05, \"press\": \"Fire1\"}\n"
        "{\"frame\": 2, \"tap\": \"Cancel\"}\n",
        "s.jsonl");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ScriptedInput& s = *r.script;
    EXPECT_EQ(s.lastFrame(), 2u);
    EXPECT_TRUE(pollAt(s, 1, 0.04).empty());
    auto second = pollAt(s, 2, 0.08);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(second[0].key, Key::W);
    EXPECT_EQ(second[1].type, InputEvent::Type::NamedPress);
    EXPECT_EQ(second[1].name, Name("Fire1"));
    EXPECT_EQ(second[2].type, InputEvent::Type::NamedPress);  // a tap presses and releases
    EXPECT_EQ(second[3].type, InputEvent::Type::NamedRelease);
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(pollAt(s, 3, 0.12).empty());
}

// An event is due from its frame onwards, not only on it. Here frame 3 is first polled at frame
// 10, and an exact match would lose the event.
TEST(ScriptedInput, MissedFramesStillDeliverTheirEvents) {
    ScriptedInput s;
    s.atFrame(3, InputEvent::wheel(1));
    auto late = pollAt(s, 10, 1.0);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].value, 1.0f);
}

// The expected text is a fragment that must occur somewhere in the error, not the full message.
struct BadScript {
    const char* text;
    const char* expected;
};

class ScriptedInputErrors : public ::testing::TestWithParam<BadScript> {};

// The size is asserted before the first error is read, so an empty list ends the test instead of
// being indexed.
TEST_P(ScriptedInputErrors, RefuseTheScriptNamingFileAndPlace) {
    ScriptedInputResult r = ScriptedInput::parse(GetParam().text, "level1.jsonl");
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("level1.jsonl: "), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(GetParam().expected), std::string::npos) << r.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedInputErrors,
    ::testing::Values(
        BadScript{"{\"frame\": 1, \"press\": \"Fire1\"}\n{\"press\": \"Fire1\"}", "line 2: needs exactly one of"},
        BadScript{"{\"frame\": 1, \"time\": 2, \"press\": \"Fire1\"}", "needs exactly one of"},
        BadScript{"{\"frame\": 0, \"press\": \"Fire1\"}", "\"frame\" must be a whole number of at least 1"},
        BadScript{"{\"time\": -1, \"press\": \"Fire1\"}", "\"time\" must be"},
        BadScript{"{\"frame\": 1, \"jump\": true}", "no action"},
        BadScript{"{\"frame\": 1, \"keyDown\": \"ctrl\"}", "unknown key \"ctrl\""},
        BadScript{"{\"frame\": 1, \"axis\": \"Horizontal\", \"value\": 3}", "\"value\" must be a number from -1 to 1"},
        BadScript{"{\"frame\": 1, \"axis\": \"Horizontal\"}", "needs \"value\""},
        BadScript{"{\"frame\": 1, \"padDown\": \"a\", \"pad\": 4}", "\"pad\" must be"},
        BadScript{"{\"frame\": 1, \"mouseMove\": [1]}", "\"mouseMove\" must be a pair"},
        BadScript{"{\"frame\": 1, \"touchBegin\": 1}", "needs \"at\""},
        BadScript{"{\"frame\": 1, \"press\": \"Fire1\", \"value\": 1}", "unexpected field \"value\""},
        BadScript{"{\"frame\": 1, \"press\": \"Fire1\"\n", "line 1: not valid JSON"},
        BadScript{"[{\"frame\": 1, \"press\": \"Fire1\"}, 5]", "event 2: an event must be an object"},
        BadScript{"[{\"frame\": 1,]", "not valid JSON at line 1"}));

// A file that can't be opened is reported through the same error list as a parse failure, with its
// path.
TEST(ScriptedInput, UnreadableFileIsAnError) {
    ScriptedInputResult r = ScriptedInput::load("/nonexistent/script.jsonl");
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("/nonexistent/script.jsonl"), std::string::npos);
}

}  // namespace
