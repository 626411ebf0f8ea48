/*
 * Pushes hand-made SDL events through SDL's queue and checks the engine input events that polling
 * the source gives back. Positions are turned over to count from the bottom, button numbers and
 * scancodes become the engine's own, and repeats and touch-made mouse events drop out. One test
 * puts the source behind the Input system with the content folder's map, so a world step does the
 * polling. The last checks the scancode table alone, without a queue.
 */
#include "engine/window/sdl_input_source.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/window/sdl_key_map.h"
#include "tests/engine/window/sdl_events.h"
#include "tests/engine/window/window_test_support.h"

namespace Kelvane::Engine {
namespace {
using WindowTest::keyEvent;
using WindowTest::mouseButton;
using WindowTest::mouseMotion;

// Events go through SDL's real queue (SDL_PushEvent), as a window's would.
class SdlInputSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::useHeadlessDevices(); }

    // Queues the events and polls once, so a test sees everything the source made of them, in
    // order. SDL_PushEvent takes a pointer to a non-const event and copies what it points to, so
    // the loop works on copies and they may go before the poll.
    std::vector<InputEvent> push(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        std::vector<InputEvent> out;
        source.poll(InputFrame{1, 0}, out);
        return out;
    }

    // Declared before the source that is constructed from it. Its height of 600 is what the
    // expected y values are worked out from.
    Screen screen{800, 600, false};
    SdlInputSource source{screen};
};

TEST_F(SdlInputSourceTest, MousePositionCountsFromTheBottomLeft) {
    auto events = push({mouseMotion(100, 50), mouseMotion(0, 599)});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::MouseMove);
    // Pixel rows run from 0 to 599, so y becomes 599 - y: 50 gives 549 and the last row gives 0.
    EXPECT_EQ(events[0].position, Vec2(100, 549));
    EXPECT_EQ(events[1].position, Vec2(0, 0));
}

TEST_F(SdlInputSourceTest, MouseButtonsPressWhereTheyWentDown) {
    auto events = push({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20),
                        mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20)});
    // Each button event gives two: a move to where it happened, then the press or release. The
    // indices are therefore move, down, move, up, and SDL's right and left buttons become 1 and 0.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].position, Vec2(10, 579));
    EXPECT_EQ(events[1].type, InputEvent::Type::MouseButtonDown);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[3].type, InputEvent::Type::MouseButtonUp);
    EXPECT_EQ(events[3].button, 0);
}

TEST_F(SdlInputSourceTest, KeyPressAndReleaseWithoutRepeats) {
    auto events = push({keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1),
                        keyEvent(SDL_KEYUP, SDL_SCANCODE_W)});
    // Three events go in and two come out, because the second press carries SDL's repeat flag.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(events[0].key, Key::W);
    EXPECT_EQ(events[1].type, InputEvent::Type::KeyUp);
}

TEST_F(SdlInputSourceTest, MouseMadeUpFromTouchesIsLeftOut) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    auto events = push({mouseMotion(200, 150, SDL_TOUCH_MOUSEID), finger});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEvent::Type::TouchBegin);
    // Finger positions are fractions of the window: 0.25 of 800 is 200, and 0.25 of 600 from the
    // top leaves 450 from the bottom. A mouse in the same row would read 449.
    EXPECT_EQ(events[0].position, Vec2(200, 450));
}

TEST_F(SdlInputSourceTest, WheelAwayFromTheUserIsPositiveAndCloseRequestsQuit) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto events = push({wheel, quit});
    ASSERT_EQ(events.size(), 1u);
    // SDL marks the wheel's direction as flipped, so the sign of 2 is turned round. The quit
    // request adds no event and only sets the source's flag.
    EXPECT_EQ(events[0].value, -2);
    EXPECT_TRUE(source.quitRequested());
}

// The input map of the content folder reads SDL's events unchanged.
TEST_F(SdlInputSourceTest, DrivesTheContentInputMap) {
    World world;
    Input input(world);
    ASSERT_TRUE(input.loadMap(KELVANE_SOURCE_DIR "/content/input.json"));
    input.addSource(source);
    world.setService<Input>(&input);
    world.addSystem(input);

    SDL_Event w = keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W),
              fire = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40);
    // Pushed directly instead of through push(), which would poll the events away before the Input
    // system could read them in the step.
    SDL_PushEvent(&w);
    SDL_PushEvent(&fire);
    world.step(1.0 / 60);
    EXPECT_EQ(input.axisRaw("Vertical"), 1);
    EXPECT_TRUE(input.buttonPressed("Fire1"));
    // Worked out like the other mouse positions: 599 - 40 = 559.
    EXPECT_EQ(input.pointerPosition(), Vec2(30, 559));
}

// SDL numbers 0 after 9 on both the digit row and the keypad, so a mapping that counts up from 1
// needs 0 handled apart. The cases take both ends of such runs.
TEST(SdlKeyMap, ScancodesMapToTheKeysOfTheSamePlace) {
    const std::pair<SDL_Scancode, Key> cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_0, Key::Num0},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_KP_9, Key::Keypad9},
        {SDL_SCANCODE_KP_0, Key::Keypad0},
        {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
        {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_GRAVE, Key::Backquote},
    };
    for (auto [code, expected] : cases) {
        auto k = keyFromScancode(code);
        ASSERT_TRUE(k) << SDL_GetScancodeName(code);
        EXPECT_EQ(*k, expected) << SDL_GetScancodeName(code);
    }
    // A key the engine has no value for gives an empty result, which callers must test before
    // reading it.
    EXPECT_FALSE(keyFromScancode(SDL_SCANCODE_CAPSLOCK));
}

}  // namespace
}  // namespace Kelvane::Engine
