// Moving the selection between buttons with keys and pads, clicking the
// selected one with "Submit", and how a selected button looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace Kelvane::Engine;

namespace {

// A menu of two columns and three rows of buttons, "B<column><row>", row 0
// at the top, with the event system first selecting B00.
class MenuNavigation : public ::testing::Test {
protected:
    // Builds the runtime, the menu and the event system, then runs one frame so that B00 is
    // selected and already looks it when a test begins.
    MenuNavigation() {
        RuntimeOptions o;
        o.contentRoot = KELVANE_SOURCE_DIR "/content";
        runtime = std::make_unique<Runtime>(std::move(o));
        World& w = world();
        GameObject& canvas = w.createObject("Menu");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        for (int column = 0; column < 2; ++column)
            for (int row = 0; row < 3; ++row) button(canvas, column, row);
        GameObject& es = w.createObject("EventSystem");
        events = &es.addComponent<EventSystem>();
        // Set by a call and not as the event system's own first selection, so clearing it later
        // leaves no default to return to.
        events->setSelected(w.find("Menu/B00"));
        step();
    }
    void button(GameObject& canvas, int column, int row) {
        std::string name = "B" + std::to_string(column) + std::to_string(row);
        GameObject& b = world().createObject(name, &canvas.transform());
        auto& rt = b.addComponent<RectTransform>();
        rt.setSizeDelta({200, 50});
        // Column 1, row 2 lands at x = -150 + 300 = 150 and y = 100 - 160 = -60. At 200 by 50 the
        // buttons leave gaps of 100 across and 30 down, so none overlap.
        rt.setAnchoredPosition(
            {-150.0f + 300.0f * static_cast<float>(column), 100.0f - 80.0f * static_cast<float>(row)});
        b.addComponent<Image>();
        // The name is captured by value, because the local string is gone by the time a click
        // arrives.
        b.addComponent<Button>().addListener([this, name] { clicks.push_back(name); });
        GameObject& label = world().createObject("Text", &b.transform());
        label.addComponent<RectTransform>();
        label.addComponent<Text>().setText(name);
    }
    World& world() { return runtime->world(); }
    void step() { runtime->driver().step(); }
    // Only queues the event; tests call step afterwards to see its effect.
    void post(const InputEvent& e) { runtime->input().post(e); }
    std::string selected() { return events->selected() ? events->selected()->name() : "(none)"; }

    std::unique_ptr<Runtime> runtime;
    // Borrowed: the component belongs to its object in the runtime's world.
    EventSystem* events = nullptr;
    std::vector<std::string> clicks;
};

// One move: the device's "down" in one frame, its "up" in the next.
struct Move {
    const char* name;
    InputEvent down, up;
};

Move key(const char* name, Key k) { return {name, InputEvent::keyDown(k), InputEvent::keyUp(k)}; }
Move dpad(const char* name, PadButton b, int pad) {
    return {name, InputEvent::padDown(pad, b), InputEvent::padUp(pad, b)};
}
// A stick has no release event, so "up" is the same axis going back to 0.
Move stick(const char* name, PadAxis axis, float value) {
    return {name, InputEvent::padAxisMoved(0, axis, value), InputEvent::padAxisMoved(0, axis, 0)};
}

TEST_F(MenuNavigation, KeysPadButtonsAndStickMoveToTheNearestButtonThatWay) {
    struct Step {
        Move move;
        const char* then;
    };
    // The rows form one walk, each starting where the last one ended, so they cannot be reordered
    // alone. Positive LeftY is up; a push of 0.8 moves the selection while 0.3 is too weak.
    const Step steps[] = {
        {key("down arrow", Key::Down), "B01"},
        {key("down arrow", Key::Down), "B02"},
        {key("down at the bottom", Key::Down), "B02"},
        {dpad("d-pad right", PadButton::DpadRight, 0), "B12"},
        {stick("stick up", PadAxis::LeftY, 0.9f), "B11"},
        {dpad("second pad's d-pad up", PadButton::DpadUp, 1), "B10"},
        {stick("stick left", PadAxis::LeftX, -0.8f), "B00"},
        {key("left at the edge", Key::Left), "B00"},
        {stick("stick barely pushed", PadAxis::LeftY, -0.3f), "B00"},
        {key("right arrow", Key::Right), "B10"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.move.name);
        post(s.move.down);
        step();
        EXPECT_EQ(selected(), s.then);
        step();  // held on: no further move
        EXPECT_EQ(selected(), s.then);
        // The release gets a frame of its own. Without it the second "down arrow" would look like
        // the first one still held, and the selection would stay on B01.
        post(s.move.up);
        step();
    }
}

TEST_F(MenuNavigation, SubmitClicksTheSelectedButtonAndTheMouseStillWorks) {
    post(InputEvent::keyDown(Key::Down));
    // This frame moves the selection to B01 before Submit is posted, so the click has to land
    // there and not on B00.
    step();
    post(InputEvent::keyUp(Key::Down));
    runtime->input().post(InputEvent::namedPress(Name("Submit")));
    step();
    runtime->input().post(InputEvent::namedRelease(Name("Submit")));
    step();
    EXPECT_EQ(clicks, std::vector<std::string>{"B01"});

    // The position comes from the laid-out rectangle, so the test need not know how the canvas
    // maps to the screen.
    Vec2 at = world().find("Menu/B12")->getComponent<RectTransform>()->screenRect().center();
    // The pointer moves before the button goes down, so the press lands on B12; the release a
    // frame later completes the click.
    post(InputEvent::mouseMove(at));
    post(InputEvent::mouseDown(0));
    step();
    post(InputEvent::mouseUp(0));
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"B01", "B12"}));
    EXPECT_EQ(selected(), "B12") << "a click selects, so keys go on from there";
    post(InputEvent::keyDown(Key::Up));
    step();
    EXPECT_EQ(selected(), "B11");
}

TEST_F(MenuNavigation, WithNothingSelectedTheFirstMovePicksTheFirstButton) {
    events->setSelected(nullptr);
    // The first move only picks a button. Had it also gone on from there, Down would have ended on
    // B01.
    post(InputEvent::keyDown(Key::Down));
    step();
    EXPECT_EQ(selected(), "B00") << "the topmost button, as the event system has no first selection";
}

TEST_F(MenuNavigation, TheSelectedButtonLooksSelectedUntilTheSelectionMoves) {
    auto colourOf = [&](const char* path) { return world().find(path)->getComponent<Text>()->color(); };
    // Read from B01 because B00 is already tinted by the fixture's first frame. The labels are all
    // made alike, so this is also B00's plain colour.
    const Color own = colourOf("Menu/B01/Text");
    const Color tint = world().find("Menu/B00")->getComponent<Button>()->selectedColor();
    EXPECT_EQ(colourOf("Menu/B00/Text"), tint);
    EXPECT_TRUE(world().find("Menu/B00")->getComponent<Button>()->showsSelected());
    post(InputEvent::keyDown(Key::Down));
    step();
    EXPECT_EQ(colourOf("Menu/B00/Text"), own) << "its own colour back";
    EXPECT_EQ(colourOf("Menu/B01/Text"), tint);
    EXPECT_FALSE(world().find("Menu/B00")->getComponent<Button>()->showsSelected());
}

}  // namespace
