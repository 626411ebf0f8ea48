/*
 * Checks which presses, touches and submits make a button click, and what a click runs. The
 * fixture builds one menu and counts clicks through a listener, while the recorder logs the
 * authored calls. Tests set the input, run a frame with step() and compare the two records; some
 * call click() directly to leave the pointer out of it.
 */
#include "engine/ui/button.h"

#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// A pause menu: a canvas with a button (image + label) and a recorder the
// button's authored calls reach.
class ButtonTest : public UiWorld {
protected:
    ButtonTest() {
        // Made before the button because the button's authored call refers to this object.
        recorder = &world.createObject("Controller").addComponent<CallRecorder>();
        menu = &canvas("PauseCanvas");
        Image& face = image("ButtonResume", *menu, {0, -40}, {220, 56});
        button = &face.gameObject().addComponent<Button>();
        button->onClick().calls.push_back({Ref<GameObject>(&recorder->gameObject()), "Ping", {}});
        button->addListener([this] { ++listened; });
        Text& label = element("Label", face.gameObject(), {0, 0}, {200, 40}).addComponent<Text>();
        label.setText("RESUME");
        at = centreOf(face.gameObject());
    }
    int clicks() const { return listened; }

    CallRecorder* recorder = nullptr;
    GameObject* menu = nullptr;
    Button* button = nullptr;
    Vec2 at;
    int listened = 0;
};

TEST_F(ButtonTest, PressAndReleaseOverItRunsAuthoredCallsThenListeners) {
    std::vector<std::string> order;
    button->onClick().calls.clear();
    button->onClick().calls.push_back({Ref<GameObject>(&recorder->gameObject()), "Hit", {EventArgument::Kind::Int, 3}});
    // Copies the recorder's log at the moment the listener runs; had listeners gone first, the
    // copy would be empty.
    button->addListener([&] { order = recorder->calls; });
    clickAt(at);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(order, std::vector<std::string>{"Hit 3"});  // the authored call ran before the listener
    EXPECT_EQ(world.log().count(LogLevel::Error), 0u);
}

TEST_F(ButtonTest, PressAndReleaseMustBothBeOverTheSameButton) {
    input.pointer = at;
    input.pressed = true;
    step();
    // Pressed over the button but released away from it; the second half does the reverse.
    input.pointer = {10, 10};
    input.released = true;
    step();
    EXPECT_EQ(clicks(), 0);

    input.pointer = {10, 10};
    input.pressed = true;
    step();
    input.pointer = at;
    input.released = true;
    step();
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ButtonTest, TheTopmostGraphicUnderThePointerDecides) {
    struct Case {
        const char* what;
        bool raycastTarget;
        bool active;
        bool enabled;
        bool drawnBelow;  // an earlier sibling of the button, so drawn under it
        int expectedClicks;
    };
    const Case cases[] = {
        {"blocking image drawn over the button", true, true, true, false, 0},
        {"image that lets the pointer through", false, true, true, false, 1},
        {"inactive image", true, false, true, false, 1},
        {"disabled image", true, true, false, false, 1},
        {"image drawn below the button", true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the count starts again for each.
        listened = 0;
        // Added last, so it is drawn over the button, and at 400 by 200 around the same centre it
        // covers the whole 220 by 56 face.
        Image& cover = image("Cover", *menu, {0, -40}, {400, 200}, c.raycastTarget);
        if (c.drawnBelow) cover.transform().setSiblingIndex(0);
        cover.setEnabled(c.enabled);
        cover.gameObject().setActive(c.active);
        clickAt(at);
        EXPECT_EQ(clicks(), c.expectedClicks);
        world.destroy(cover.gameObject());
        // Runs a frame after the destruction so that the next case starts without the old cover.
        step();
    }
}

TEST_F(ButtonTest, CanvasSortingOrderBeatsSceneOrder) {
    GameObject& hud = canvas("Hud", /*sortingOrder=*/-1);  // made later, drawn below
    image("Overlay", hud, {0, 0}, {800, 600});
    clickAt(at);
    EXPECT_EQ(clicks(), 1);

    // The overlay now lies above the menu and takes the click, so the count stays at 1.
    hud.getComponent<Canvas>()->setSortingOrder(1);
    clickAt(at);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, ALabelInsideTheButtonPassesThePressToIt) {
    // The label catches the pointer (raycastTarget defaults on) and is on top.
    GameObject* label = button->transform().find("Label") ? &button->transform().find("Label")->gameObject() : nullptr;
    ASSERT_NE(label, nullptr);
    // Makes sure the label really is what the pointer hits; otherwise the click below would prove
    // nothing about passing it on.
    ASSERT_EQ(&UiSystem::topmostGraphicAt(world, at)->gameObject(), label);
    clickAt(at);
    EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, NonInteractableInactiveOrHiddenButtonsDoNotClick) {
    button->setInteractable(false);
    clickAt(at);
    // A direct click() is refused as well, not just one from the pointer.
    EXPECT_FALSE(button->click());
    button->setInteractable(true);
    // The button itself stays active here; it is the inactive canvas above it that stops the
    // click.
    menu->setActive(false);
    clickAt(at);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ButtonTest, AListenerMayReplaceTheListenersDuringAClick) {
    // The hide button pattern: each click swaps the listener for another.
    std::vector<std::string> seen;
    // Both are declared first because each lambda captures the other by reference and reads it
    // only when it runs.
    std::function<void()> start, stop;
    start = [&] {
        seen.push_back("start");
        // The listener removes itself while running and still uses its captures afterwards, so the
        // button has to keep it alive until it returns.
        button->removeAllListeners();
        button->addListener(stop);
    };
    stop = [&] {
        seen.push_back("stop");
        button->removeAllListeners();
        button->addListener(start);
    };
    button->removeAllListeners();
    button->addListener(start);
    clickAt(at);
    clickAt(at);
    clickAt(at);
    // A listener added during a click waits for the next one; otherwise the first click would
    // already have recorded "stop" as well.
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "stop", "start"}));
    EXPECT_EQ(button->listenerCount(), 1u);
}

TEST_F(ButtonTest, ATapClicksOnceAlsoWhenTheTouchDrivesThePointer) {
    // The touch and the pointer report the same finger, and the two together must give a single
    // click.
    input.touches = {{7, at, TouchPhase::Began}};
    input.pointer = at;
    input.pressed = true;  // the input service simulates the mouse with the first finger
    step();
    input.touches = {{7, at, TouchPhase::Ended}};
    input.released = true;
    step();
    input.touches.clear();
    step();
    EXPECT_EQ(clicks(), 1);

    // This time only the touch is set, without a simulated press.
    input.touches = {{8, at, TouchPhase::Began}};
    step();
    input.touches = {{8, {5, 5}, TouchPhase::Ended}};
    step();
    EXPECT_EQ(clicks(), 1);  // lifted away from the button
}

TEST_F(ButtonTest, SubmitClicksTheSelectedButton) {
    input.submit = true;
    step();  // no event system yet: nothing is selected
    EXPECT_EQ(clicks(), 0);

    // Made detached so that firstSelected is already set when the object enters the scene.
    GameObject& es = world.createDetached("EventSystem");
    auto& events = es.addComponent<EventSystem>();
    *static_cast<Ref<GameObject>*>(EventSystem::staticClass().field("firstSelected")->address(&events)) =
        Ref<GameObject>(&button->gameObject());
    world.addToScene(es);
    ASSERT_EQ(EventSystem::current(world), &events);
    // The selection is there as soon as the object is added, without a frame in between.
    EXPECT_EQ(events.selected(), &button->gameObject());
    input.submit = true;
    step();
    EXPECT_EQ(clicks(), 1);

    // The button was the selected one, yet submit must not click it while it is inactive.
    button->gameObject().setActive(false);
    input.submit = true;
    step();
    EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, PressingAButtonSelectsIt) {
    auto& events = world.createObject("EventSystem").addComponent<EventSystem>();
    // With firstSelected left unset, nothing is selected until a press.
    EXPECT_EQ(events.selected(), nullptr);
    clickAt(at);
    EXPECT_EQ(events.selected(), &button->gameObject());
}

TEST_F(ButtonTest, AClonedButtonKeepsItsAuthoredCallsButNotItsListeners) {
    GameObject& copy = world.instantiate(button->gameObject(), &menu->transform());
    Button* b = copy.getComponent<Button>();
    EXPECT_EQ(b->listenerCount(), 0u);
    // click() reports success for the authored calls alone, without any listener.
    EXPECT_TRUE(b->click());
    // The recorder lies outside the copied button, so the clone's call still reaches the original
    // one.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Ping"});
    EXPECT_EQ(clicks(), 0);
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
