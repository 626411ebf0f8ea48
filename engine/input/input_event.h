#pragma once
// One input event from a device, or a named input driven directly (by an
// input script). Positions are screen pixels with the origin at the bottom
// left, x right, y up: a backend whose window counts y downward flips it.
#include <cstdint>

#include "engine/core/name.h"
#include "engine/input/gamepad.h"
#include "engine/input/key.h"
#include "engine/math/types.h"

namespace Kelvane::Engine {

struct InputEvent {
    enum class Type : std::uint8_t {
        KeyDown,
        KeyUp,      // key
        MouseMove,  // position (absolute; motion is derived)
        MouseButtonDown,
        MouseButtonUp,  // button: 0 primary, 1 secondary, 2 middle, 3, 4
        MouseWheel,     // value: notches, + away from the user
        PadButtonDown,
        PadButtonUp,      // pad, padButton
        PadAxisMoved,     // pad, padAxis, value
        PadDisconnected,  // pad: its buttons are released and axes centred
        TouchBegin,
        TouchMove,
        TouchEnd,  // touchId, position
        NamedPress,
        NamedRelease,  // name: holds or lets go of a named input
        NamedAxis,     // name, value in -1..1 (0 lets go)
        ReleaseAll,    // focus lost: every key and button lets go
    };

    Type type = Type::KeyDown;
    Key key = Key::A;
    int button = 0;
    int pad = 0;
    PadButton padButton = PadButton::A;
    PadAxis padAxis = PadAxis::LeftX;
    float value = 0;
    Vec2 position{0, 0};
    int touchId = 0;
    Name name;

    static InputEvent keyDown(Key k) {
        InputEvent e;
        e.type = Type::KeyDown;
        e.key = k;
        return e;
    }
    static InputEvent keyUp(Key k) {
        InputEvent e;
        e.type = Type::KeyUp;
        e.key = k;
        return e;
    }
    static InputEvent mouseMove(Vec2 p) {
        InputEvent e;
        e.type = Type::MouseMove;
        e.position = p;
        return e;
    }
    static InputEvent mouseDown(int b) {
        InputEvent e;
        e.type = Type::MouseButtonDown;
        e.button = b;
        return e;
    }
    static InputEvent mouseUp(int b) {
        InputEvent e;
        e.type = Type::MouseButtonUp;
        e.button = b;
        return e;
    }
    static InputEvent wheel(float notches) {
        InputEvent e;
        e.type = Type::MouseWheel;
        e.value = notches;
        return e;
    }
    static InputEvent padDown(int pad, PadButton b) {
        InputEvent e;
        e.type = Type::PadButtonDown;
        e.pad = pad;
        e.padButton = b;
        return e;
    }
    static InputEvent padUp(int pad, PadButton b) {
        InputEvent e;
        e.type = Type::PadButtonUp;
        e.pad = pad;
        e.padButton = b;
        return e;
    }
    static InputEvent padAxisMoved(int pad, PadAxis a, float v) {
        InputEvent e;
        e.type = Type::PadAxisMoved;
        e.pad = pad;
        e.padAxis = a;
        e.value = v;
        return e;
    }
    static InputEvent padDisconnected(int pad) {
        InputEvent e;
        e.type = Type::PadDisconnected;
        e.pad = pad;
        return e;
    }
    static InputEvent touchBegin(int id, Vec2 p) {
        InputEvent e;
        e.type = Type::TouchBegin;
        e.touchId = id;
        e.position = p;
        return e;
    }
    static InputEvent touchMove(int id, Vec2 p) {
        InputEvent e;
        e.type = Type::TouchMove;
        e.touchId = id;
        e.position = p;
        return e;
    }
    static InputEvent touchEnd(int id) {
        InputEvent e;
        e.type = Type::TouchEnd;
        e.touchId = id;
        return e;
    }
    static InputEvent namedPress(Name n) {
        InputEvent e;
        e.type = Type::NamedPress;
        e.name = n;
        return e;
    }
    static InputEvent namedRelease(Name n) {
        InputEvent e;
        e.type = Type::NamedRelease;
        e.name = n;
        return e;
    }
    static InputEvent namedAxis(Name n, float v) {
        InputEvent e;
        e.type = Type::NamedAxis;
        e.name = n;
        e.value = v;
        return e;
    }
    static InputEvent releaseAll() {
        InputEvent e;
        e.type = Type::ReleaseAll;
        return e;
    }
};

}  // namespace Kelvane::Engine
