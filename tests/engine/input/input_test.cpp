/*
 * Drives the input service through simulated frames and checks what game code would read from it.
 * Events arrive either from a JSON script registered as a source or from input.post, and take
 * effect at the next driver.step(). After that step the tests read buttons, axes, touches and the
 * pointer by name or index. Scripts count frames from 1, so the n-th step delivers the events
 * marked with frame n. Most tests share one fixture, while the last one builds a new world for
 * every case so that nothing carries over.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/frame_driver.h"
#include "engine/input/scripted_input.h"

using namespace Kelvane::Engine;

namespace {

// A world stepped at 0.1 s per frame with the input service and one script.
class InputTest : public ::testing::Test {
protected:
    // The service is registered for lookup and also added as a system; the stepping of the world
    // is what lets it take in events and advance its axes.
    InputTest() : input(world), driver(world, 0.1) {
        world.setService<Input>(&input);
        world.addSystem(input);
    }

    // Has to return void because ASSERT_TRUE leaves by a plain return. Such a failure ends only
    // this helper, and the calling test goes on. The parsed script moves into the fixture because
    // addSource is handed the object itself, which would otherwise die with the local result. Call
    // it once per test, since a second call would destroy the script already handed over.
    void useScript(const std::string& text) {
        ScriptedInputResult r = ScriptedInput::parse(text, "test.jsonl");
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        script = std::move(r.script);
        input.addSource(*script);
    }

    // Bundles the three reads so that one EXPECT_EQ checks the whole state of a name. Initialisers
    // follow the order pressed, held, released, so {true, true, false} is the frame of a fresh
    // press.
    struct Buttons {
        bool pressed, held, released;
        friend bool operator==(const Buttons&, const Buttons&) = default;
    };
    Buttons buttons(const char* name) const {
        return {input.buttonPressed(name), input.buttonHeld(name), input.buttonReleased(name)};
    }

    // Declaration order matters: input and driver are both constructed from world, so world has to
    // come before them.
    World world;
    Input input;
    FrameDriver driver;
    std::unique_ptr<ScriptedInput> script;
};

// The first text becomes part of the test's name, the second is the script to parse.
struct ButtonScript {
    const char* what;
    const char* script;
};

class ButtonOverThreeFrames : public InputTest, public ::testing::WithParamInterface<ButtonScript> {};

// Every script must press on frame 1 and release on frame 3. Pressed and released are edges that
// last a single frame, while held is true on frames 1 and 2 and already false on the frame of the
// release.
TEST_P(ButtonOverThreeFrames, PressedThenHeldThenReleased) {
    useScript(GetParam().script);
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{true, true, false}));
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{false, true, false}));
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{false, false, true}));
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{false, false, false}));
}

// The rows mix line-by-line scripts with one written as a JSON array, and frames with times. At
// 0.1 s a frame, time 0.1 is due on frame 1 and time 0.3 on frame 3. The trigger row needs 0.8 to
// count as down and 0.2 as up. The second pad line names no pad, yet has to release the button
// held on pad 0.
INSTANTIATE_TEST_SUITE_P(
    EveryWayToDriveFire1, ButtonOverThreeFrames,
    ::testing::Values(
        ButtonScript{"by name", "{\"frame\": 1, \"press\": \"Fire1\"}\n{\"frame\": 3, \"release\": \"Fire1\"}\n"},
        ButtonScript{"key", "{\"frame\": 1, \"keyDown\": \"left ctrl\"}\n{\"frame\": 3, \"keyUp\": \"left ctrl\"}"},
        ButtonScript{"mouse", "[{\"frame\": 1, \"mouseDown\": 0}, {\"frame\": 3, \"mouseUp\": 0}]"},
        ButtonScript{"pad", "{\"frame\": 1, \"padDown\": \"a\", \"pad\": 0}\n{\"frame\": 3, \"padUp\": \"a\"}"},
        ButtonScript{"trigger",
                     "{\"frame\": 1, \"padAxis\": \"righttrigger\", \"value\": 0.8}\n"
                     "{\"frame\": 3, \"padAxis\": \"righttrigger\", \"value\": 0.2}"},
        ButtonScript{"touch", "{\"frame\": 1, \"touchBegin\": 7, \"at\": [10, 10]}\n{\"frame\": 3, \"touchEnd\": 7}"},
        ButtonScript{"by time", "{\"time\": 0.1, \"press\": \"Fire1\"}\n{\"time\": 0.3, \"release\": \"Fire1\"}"}),
    [](const auto& testCase) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "by name"
        // turns into "by_name". The texts must also stay distinct, because duplicate names are
        // refused.
        std::string n = testCase.param.what;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

// A press must not get lost when its release arrives before the frame is read. Frame 2 does this
// with a named tap, frame 3 with a key going down and up. Frame 3 counts as a new press because
// the tap left the name released.
TEST_F(InputTest, PressAndReleaseWithinOneFrameReadAsBothButNotHeld) {
    useScript(
        "{\"frame\": 2, \"tap\": \"Submit\"}\n"
        "{\"frame\": 3, \"keyDown\": \"return\"}\n{\"frame\": 3, \"keyUp\": \"return\"}");
    driver.step();
    EXPECT_EQ(buttons("Submit"), (Buttons{false, false, false}));
    driver.step();
    EXPECT_EQ(buttons("Submit"), (Buttons{true, false, true}));
    driver.step();
    EXPECT_EQ(buttons("Submit"), (Buttons{true, false, true}));
    driver.step();
    EXPECT_EQ(buttons("Submit"), (Buttons{false, false, false}));
}

// A name is held while at least one of its bindings is down, and its edges come from that combined
// state. The key covers frames 1 and 2 and the mouse frames 2 and 3, so there is one press on
// frame 1 and one release on frame 4.
TEST_F(InputTest, SecondBindingOfAHeldNameIsNoNewPress) {
    useScript(
        "{\"frame\": 1, \"keyDown\": \"left ctrl\"}\n{\"frame\": 2, \"mouseDown\": 0}\n"
        "{\"frame\": 3, \"keyUp\": \"left ctrl\"}\n{\"frame\": 4, \"mouseUp\": 0}");
    driver.step();
    EXPECT_TRUE(input.buttonPressed("Fire1"));
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{false, true, false}));
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{false, true, false}));  // the mouse still holds it
    driver.step();
    EXPECT_EQ(buttons("Fire1"), (Buttons{false, false, true}));
}

// The raw value follows the key at once, while the smoothed one moves towards it by a fixed step.
// Both ends clamp: the fourth rising step would give 1.2 and stops at 1, and the fourth falling
// step would give -0.2 and stops at 0.
TEST_F(InputTest, SmoothedAxisRisesAndFallsWhileRawJumps) {
    useScript("{\"frame\": 1, \"keyDown\": \"d\"}\n{\"frame\": 5, \"keyUp\": \"d\"}");
    // Sensitivity and gravity 3 per second at 0.1 s a frame: steps of 0.3.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float expected : rising) {
        driver.step();
        EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1.0f);
        EXPECT_NEAR(input.axis("Horizontal"), expected, 1e-5);
    }
    const float falling[] = {0.7f, 0.4f, 0.1f, 0.0f};
    for (float expected : falling) {
        driver.step();
        EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0.0f);
        EXPECT_NEAR(input.axis("Horizontal"), expected, 1e-5);
    }
}

// After two frames the axis stands at 0.6. On reversal it first drops to 0 and then takes its step
// of 0.3, giving -0.3. Without the snap it would still read 0.3, pointing the wrong way.
TEST_F(InputTest, ReversingSnapsThroughZero) {
    useScript(
        "{\"frame\": 1, \"keyDown\": \"d\"}\n{\"frame\": 3, \"keyUp\": \"d\"}\n{\"frame\": 3, \"keyDown\": \"a\"}");
    driver.run(2);
    EXPECT_NEAR(input.axis("Horizontal"), 0.6f, 1e-5);
    driver.step();
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), -1.0f);
    EXPECT_NEAR(input.axis("Horizontal"), -0.3f, 1e-5);
}

// The scripted value is the target, not the result. The first step reaches -0.3, and the second
// would reach -0.6 but stops at the target of -0.5.
TEST_F(InputTest, NamedAxisFromTheScriptIsSmoothedLikeKeys) {
    useScript("{\"frame\": 1, \"axis\": \"Vertical\", \"value\": -0.5}");
    driver.step();
    EXPECT_FLOAT_EQ(input.axisRaw("Vertical"), -0.5f);
    EXPECT_NEAR(input.axis("Vertical"), -0.3f, 1e-5);
    driver.step();
    EXPECT_NEAR(input.axis("Vertical"), -0.5f, 1e-5);
}

// Stick axes skip the smoothing, so one frame takes the axis to 1 where a key would have reached
// 0.3. Pad 1 moves only the second player's axis and leaves "Horizontal" at 0. The rescaling works
// on the magnitude and keeps the sign, so -0.595 reads as -0.5.
TEST_F(InputTest, SticksAreImmediateAndEachPadDrivesItsOwnPlayer) {
    useScript(
        "{\"frame\": 1, \"padAxis\": \"leftx\", \"pad\": 1, \"value\": 1}\n"
        "{\"frame\": 1, \"padAxis\": \"lefty\", \"pad\": 0, \"value\": 0.1}\n"
        "{\"frame\": 2, \"padAxis\": \"lefty\", \"pad\": 0, \"value\": -0.595}");
    driver.step();
    EXPECT_FLOAT_EQ(input.axis("HorizontalPlayer2"), 1.0f);
    EXPECT_FLOAT_EQ(input.axisRaw("HorizontalPlayer2"), 1.0f);
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(input.axisRaw("Vertical"), 0.0f);  // inside the dead zone
    driver.step();
    // Past the dead zone of 0.19 the rest is rescaled: (0.595 - 0.19) / 0.81.
    EXPECT_NEAR(input.axisRaw("Vertical"), -0.5f, 1e-5);
    EXPECT_NEAR(input.axis("Vertical"), -0.5f, 1e-5);
}

// Motion axes hold the change since the previous frame times 0.1. On frame 2 the pointer goes from
// (100, 50) to (110, 45), which gives 1 and -0.5, and the wheel's -1 gives -0.1. Frame 3 has no
// events, so the changes fall to zero while the pointer position stays.
TEST_F(InputTest, MouseMotionAndWheelLastOneFrame) {
    useScript(
        "{\"frame\": 1, \"mouseMove\": [100, 50]}\n{\"frame\": 2, \"mouseMove\": [110, 45]}\n"
        "{\"frame\": 2, \"wheel\": -1}");
    driver.step();
    EXPECT_NEAR(input.axisRaw("Mouse X"), 10.0f, 1e-5);  // 100 pixels from the start at 0 × 0.1
    driver.step();
    EXPECT_EQ(input.pointerPosition(), Vec2(110, 45));
    EXPECT_NEAR(input.axisRaw("Mouse X"), 1.0f, 1e-5);
    EXPECT_NEAR(input.axisRaw("Mouse Y"), -0.5f, 1e-5);
    EXPECT_NEAR(input.axisRaw("Mouse ScrollWheel"), -0.1f, 1e-5);
    // The wheel moves the axis but never presses the name of that axis.
    EXPECT_FALSE(input.buttonPressed("Mouse ScrollWheel"));
    driver.step();
    EXPECT_EQ(input.axisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(input.axisRaw("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(input.pointerPosition(), Vec2(110, 45));
}

// The name is used by the script and by several reads over two frames, yet only one error may be
// logged. Otherwise a misspelt name polled every frame would flood the log.
TEST_F(InputTest, UnknownNameLogsOnceAndReadsAsNothing) {
    useScript("{\"frame\": 1, \"press\": \"Jump\"}");
    driver.step();
    EXPECT_FALSE(input.buttonPressed("Jump"));
    EXPECT_FALSE(input.buttonHeld("Jump"));
    EXPECT_EQ(input.axis("Jump"), 0.0f);
    driver.step();
    EXPECT_FALSE(input.buttonHeld("Jump"));
    EXPECT_EQ(world.log().count(LogLevel::Error), 1u);
    EXPECT_TRUE(world.log().contains("\"Jump\""));
}

// A finger also acts as mouse button 0 and carries the pointer with it, so code written for the
// mouse works with touch. The finger is still listed on the frame it ends, which gives callers one
// frame to see the Ended phase.
TEST_F(InputTest, TouchesMoveThePointerAndHoldThePrimaryButton) {
    useScript(
        "{\"frame\": 1, \"touchBegin\": 3, \"at\": [200, 100]}\n"
        "{\"frame\": 2, \"touchMove\": 3, \"at\": [250, 120]}\n"
        "{\"frame\": 3, \"touchEnd\": 3}");
    driver.step();
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input.mouseButtonPressed(0));
    EXPECT_EQ(input.pointerPosition(), Vec2(200, 100));
    driver.step();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.pointerPosition(), Vec2(250, 120));
    EXPECT_TRUE(input.mouseButtonHeld(0));
    driver.step();
    EXPECT_EQ(input.touchCount(), 1);  // an ended touch still counts in its last frame
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.mouseButtonReleased(0));
    driver.step();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);  // out of range reads as no finger
}

// Both events carry finger id 1 and arrive in the same frame. The later touch wins: a single entry
// in phase Began at the new position, with the mouse button held at the end of the frame.
TEST_F(InputTest, AFingerLiftedAndPutDownInOneFrameIsANewTouch) {
    input.post(InputEvent::touchBegin(1, {5, 5}));
    driver.step();
    input.post(InputEvent::touchEnd(1));
    input.post(InputEvent::touchBegin(1, {50, 60}));
    driver.step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.pointerPosition(), Vec2(50, 60));
    EXPECT_TRUE(input.mouseButtonHeld(0));
}

// Finger 2 lands while finger 1 is down and is ignored. It isn't promoted when finger 1 lifts on
// frame 2, and its move on frame 3 leaves the pointer at (10, 10). Only after lifting on frame 4
// can it begin a counted touch on frame 5.
TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    input.setMultiTouchEnabled(false);
    useScript(
        "{\"frame\": 1, \"touchBegin\": 1, \"at\": [10, 10]}\n"
        "{\"frame\": 1, \"touchBegin\": 2, \"at\": [500, 10]}\n"
        "{\"frame\": 2, \"touchEnd\": 1}\n"
        "{\"frame\": 3, \"touchMove\": 2, \"at\": [600, 10]}\n"
        "{\"frame\": 4, \"touchEnd\": 2}\n"
        "{\"frame\": 5, \"touchBegin\": 2, \"at\": [700, 10]}");
    driver.step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).id, 1);
    driver.run(2);
    EXPECT_EQ(input.touchCount(), 0);  // finger 2 stays ignored until it lifts
    EXPECT_EQ(input.pointerPosition(), Vec2(10, 10));
    driver.run(2);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).position, Vec2(700, 10));

    // Turning the setting back on keeps the touch in progress, so finger 9 joins finger 2 and the
    // count is 2.
    input.setMultiTouchEnabled(true);
    input.post(InputEvent::touchBegin(9, {1, 1}));
    driver.step();
    EXPECT_EQ(input.touchCount(), 2);
}

// A second keyDown with no keyUp between them is what a repeating key sends, and it must leave the
// name held without a new press edge. releaseAll has to produce a proper release edge, so that
// code waiting for buttonReleased still sees it.
TEST_F(InputTest, KeyRepeatIsNoNewPressAndFocusLossLetsGo) {
    input.post(InputEvent::keyDown(Key::E));
    driver.step();
    EXPECT_TRUE(input.buttonPressed("UseItem"));
    input.post(InputEvent::keyDown(Key::E));
    driver.step();
    EXPECT_EQ(buttons("UseItem"), (Buttons{false, true, false}));
    input.post(InputEvent::releaseAll());
    driver.step();
    EXPECT_EQ(buttons("UseItem"), (Buttons{false, false, true}));
}

// A pad that goes away sends no padUp or centring event of its own. The disconnect has to stand in
// for both, or the button would stay held and the axis stay at -1.
TEST_F(InputTest, PadDisconnectReleasesItsButtonsAndCentresItsSticks) {
    input.post(InputEvent::padDown(0, PadButton::Y));
    input.post(InputEvent::padAxisMoved(0, PadAxis::LeftX, -1));
    driver.step();
    EXPECT_TRUE(input.buttonHeld("UseItem"));
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), -1.0f);
    input.post(InputEvent::padDisconnected(0));
    driver.step();
    EXPECT_TRUE(input.buttonReleased("UseItem"));
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 0.0f);
}

}  // namespace

// Names are read through whatever text the caller holds: a setting whose text
// changes in place (same place, same length), and a map set anew, read the
// input the text names now.
TEST_F(InputTest, ANameReadsTheInputItNamesNowWhereverItsTextLies) {
    useScript(
        "{\"frame\": 1, \"keyDown\": \"left ctrl\"}\n"
        "{\"frame\": 1, \"axis\": \"Horizontal\", \"value\": 1}\n");
    driver.step();
    // "Fire1" and "Fire2" have the same length, so the string changes without moving. A lookup
    // that remembered only address and length would keep answering for the earlier name.
    std::string button = "Fire1";
    EXPECT_TRUE(input.buttonHeld(button));
    button = "Fire2";
    EXPECT_FALSE(input.buttonHeld(button));
    button = "Fire1";
    EXPECT_TRUE(input.buttonHeld(button));
    std::string axis = "Vertical";
    EXPECT_EQ(input.axisRaw(axis), 0.0f);
    // "Horizont" is as long as "Vertical" and is also the beginning of "Horizontal", so neither
    // the length nor a matching prefix may be enough to find an input.
    axis = "Horizont";
    EXPECT_EQ(input.axisRaw(axis), 0.0f);  // not in the map
    EXPECT_EQ(world.log().count(LogLevel::Error), 1u);
    axis = "Horizontal";
    EXPECT_EQ(input.axisRaw(axis), 1.0f);

    InputMap map;
    map.set({.name = "Fire2"});
    // Fire1 gets a binding to the key the script still holds down, while Fire2 has none and so
    // stays released.
    map.set({.name = "Fire1", .buttons = {ButtonBinding::ofKey(Key::LeftCtrl)}});
    input.setMap(map);
    button = "Fire1";
    EXPECT_FALSE(input.buttonHeld(button));  // a new map starts released
    driver.step();
    EXPECT_TRUE(input.buttonHeld(button));  // the key is still down
    EXPECT_FALSE(input.buttonHeld("Fire2"));
    EXPECT_FALSE(input.hasInput("Horizontal"));
}

// The same holds for names of every length, whichever byte of the text
// changes: a name held and a name of the same length that differs in one byte
// are told apart in turn from the same place.
TEST_F(InputTest, ATextChangedInOneByteInPlaceReadsTheInputItNamesNow) {
    useScript("{\"frame\": 1, \"keyDown\": \"left ctrl\"}\n");
    // The lengths include values on either side of 4, 8 and 16 bytes, so a comparison that works
    // on blocks of bytes is tried with full blocks and with leftovers.
    for (std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24}) {
        const std::string held(length, 'a');
        InputMap map;
        map.set({.name = held, .buttons = {ButtonBinding::ofKey(Key::LeftCtrl)}});
        // Every one-byte variant is put in the map too, with no binding. Reading it then gives
        // false because it is a known, released input, and the error count at the end can stay at
        // zero.
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = held;
            other[at] = 'b';
            map.set({.name = other});
        }
        input.setMap(map);
        // A new map starts released, so a step is needed before the key, still down from frame 1,
        // shows up as held.
        driver.step();
        std::string text = held;
        const char* place = text.data();
        for (std::size_t at = 0; at < length; ++at) {
            SCOPED_TRACE("length " + std::to_string(length) + ", byte " + std::to_string(at));
            EXPECT_TRUE(input.buttonHeld(text));
            text[at] = 'b';
            EXPECT_FALSE(input.buttonHeld(text));
            text[at] = 'a';
            EXPECT_TRUE(input.buttonHeld(text));
        }
        // Proves that the edits really happened in place. Had the string moved, the reads above
        // would not have tested the same address.
        ASSERT_EQ(text.data(), place);
    }
    EXPECT_EQ(world.log().count(LogLevel::Error), 0u);
}

// More names than places kept for them, read in turn from texts of their
// own, each read the input it names.
TEST_F(InputTest, ManyNamesReadInTurnEachReadTheirOwnInput) {
    useScript("{\"frame\": 1, \"keyDown\": \"left ctrl\"}\n");
    InputMap map;
    std::vector<std::string> names;
    for (int i = 0; i < 600; ++i) {
        names.push_back("Input " + std::to_string(i));
        InputDef def{.name = names.back()};
        // One name in three is bound to the held key, so a mix-up between neighbouring names shows
        // as a wrong answer.
        if (i % 3 == 0) def.buttons = {ButtonBinding::ofKey(Key::LeftCtrl)};
        map.set(def);
    }
    input.setMap(map);
    driver.step();
    int wrong = 0;
    // The passes use strides of 1, 2 and 3, making 600, 300 and 200 reads in different orders.
    // Mismatches are summed, so a failure reports one count instead of hundreds of lines.
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < names.size(); i += pass + 1) wrong += input.buttonHeld(names[i]) != (i % 3 == 0);
    EXPECT_EQ(wrong, 0);
}

// Names left at rest for frames wake at the first frame anything they read
// moves, whatever device it is, and settle back when it stops.
TEST_F(InputTest, InputsAtRestFollowTheFirstChangeOfEveryDevice) {
    // The event and release texts are JSON fragments without braces or frame; the loop below adds
    // both. The last two fields are the press edge and raw value expected on frame 4.
    struct Case {
        const char* what;
        const char* event;    // at frame 4
        const char* release;  // at frame 6
        const char* name;
        bool pressed;  // at frame 4
        float raw;
    };
    // Negative keys, sticks, motion and the wheel move an axis without pressing its name, and a
    // named press leaves the raw axis at 0. The second mouse move repeats the same position, so
    // its change is zero.
    const Case cases[] = {
        {"key", "\"keyDown\": \"d\"", "\"keyUp\": \"d\"", "Horizontal", true, 1},
        {"negative key", "\"keyDown\": \"a\"", "\"keyUp\": \"a\"", "Horizontal", false, -1},
        {"mouse button", "\"mouseDown\": 0", "\"mouseUp\": 0", "Fire1", true, 1},
        {"finger", "\"touchBegin\": 3, \"at\": [5, 5]", "\"touchEnd\": 3", "Fire1", true, 1},
        {"pad button", "\"padDown\": \"dpleft\", \"pad\": 0", "\"padUp\": \"dpleft\", \"pad\": 0", "Horizontal", false,
         -1},
        {"pad stick", "\"padAxis\": \"lefty\", \"pad\": 0, \"value\": 1",
         "\"padAxis\": \"lefty\", \"pad\": 0, \"value\": 0", "Vertical", false, 1},
        {"pad trigger", "\"padAxis\": \"righttrigger\", \"pad\": 0, \"value\": 1",
         "\"padAxis\": \"righttrigger\", \"pad\": 0, \"value\": 0", "Fire1", true, 1},
        {"mouse motion", "\"mouseMove\": [0, 30]", "\"mouseMove\": [0, 30]", "Mouse Y", false, 3},
        {"wheel", "\"wheel\": 2", "\"wheel\": 0", "Mouse ScrollWheel", false, 0.2f},
        {"name pressed", "\"press\": \"NextItem\"", "\"release\": \"NextItem\"", "NextItem", true, 0},
        {"name's axis", "\"axis\": \"VerticalPlayer2\", \"value\": -1", "\"axis\": \"VerticalPlayer2\", \"value\": 0",
         "VerticalPlayer2", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Input in(w);
        FrameDriver d(w, 0.1);
        w.setService<Input>(&in);
        w.addSystem(in);
        const std::string text = std::string("{\"frame\": 4, ") + c.event + "}\n{\"frame\": 6, " + c.release + "}\n";
        ScriptedInputResult r = ScriptedInput::parse(text, "test.jsonl");
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors.front());
        in.addSource(*r.script);
        // Reading on the idle frames matters as well: the name has been looked up and found at
        // rest before anything moves on frame 4.
        for (int frame = 1; frame <= 3; ++frame) {
            d.step();
            EXPECT_FALSE(in.buttonHeld(c.name));
            EXPECT_EQ(in.axisRaw(c.name), 0.0f);
        }
        d.step();
        EXPECT_EQ(in.buttonPressed(c.name), c.pressed);
        EXPECT_NEAR(in.axisRaw(c.name), c.raw, 1e-5f);
        // Runs well past the release on frame 6, so smoothed axes have time to return to exactly
        // 0.
        for (int frame = 5; frame <= 40; ++frame) d.step();
        EXPECT_FALSE(in.buttonHeld(c.name));
        EXPECT_EQ(in.axisRaw(c.name), 0.0f);
        EXPECT_EQ(in.axis(c.name), 0.0f);
    }
}
