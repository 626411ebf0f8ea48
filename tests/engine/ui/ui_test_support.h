#pragma once
// A headless world with the interface and animation systems, scripted
// pointer input and helpers to build interface trees.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/core/core.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"

namespace Kelvane::Engine {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "[(" << r.min.x << ", " << r.min.y << ") .. (" << r.max.x << ", " << r.max.y << ")]";
}
}  // namespace Kelvane::Engine

namespace Kelvane::Engine::UiTest {

// Pointer, touches and "Submit" as a test sets them; edges last one frame.
class ScriptedPointer : public UiInput {
public:
    Vec2 pointer{-1000, -1000};
    bool pressed = false, released = false, submit = false;
    std::vector<UiTouch> touches;

    Vec2 pointerPosition() const override { return pointer; }
    bool pointerPressed() const override { return pressed; }
    bool pointerReleased() const override { return released; }
    int touchCount() const override { return static_cast<int>(touches.size()); }
    UiTouch touch(int i) const override { return touches.at(static_cast<std::size_t>(i)); }
    bool submitPressed() const override { return submit; }
};

// Records the operations called on it by name, in order.
class CallRecorder : public Component {
    KLV_COMPONENT(CallRecorder, Component)
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Hit(int n) { calls.push_back("Hit " + std::to_string(n)); }
    void Say(std::string_view s) { calls.push_back("Say " + std::string(s)); }
    static void describe(ClassBuilder<CallRecorder>& c) {
        c.handler<&CallRecorder::Ping>("Ping").handler<&CallRecorder::Hit>("Hit").handler<&CallRecorder::Say>("Say");
    }
};

class UiWorld : public ::testing::Test {
protected:
    UiWorld() {
        registerUiClasses();
        world.screen().width = 800;
        world.screen().height = 600;
        world.addSystem(animation);
        world.setService<AnimationSystem>(&animation);
        world.addSystem(ui);
        world.setService<UiSystem>(&ui);
    }

    // One frame; pointer and submit edges last that frame only.
    void step() {
        driver.step();
        input.pressed = input.released = input.submit = false;
    }
    // A press in one frame and the release in the next, at `at`.
    void clickAt(Vec2 at) {
        input.pointer = at;
        input.pressed = true;
        step();
        input.released = true;
        step();
    }

    GameObject& canvas(const std::string& name, int sortingOrder = 0) {
        GameObject& o = world.createObject(name);
        o.addComponent<RectTransform>();
        o.addComponent<Canvas>().setSortingOrder(sortingOrder);
        return o;
    }
    // An element anchored at its parent's centre.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 at, Vec2 size) {
        GameObject& o = world.createObject(name, &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(at);
        return o;
    }
    Image& image(const std::string& name, GameObject& parent, Vec2 at, Vec2 size, bool raycastTarget = true) {
        Image& img = element(name, parent, at, size).addComponent<Image>();
        img.setRaycastTarget(raycastTarget);
        return img;
    }
    // Screen point of an element's centre.
    static Vec2 centreOf(const GameObject& o) { return o.getComponent<RectTransform>()->screenRect().center(); }

    World world;
    ScriptedPointer input;
    AnimationSystem animation;
    UiSystem ui{&input};
    FrameDriver driver{world, 0.1};
};

}  // namespace Kelvane::Engine::UiTest
