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

    // Designated initializers name the fields in the order declared above.
    static InputEvent keyDown(Key k) { return {.type = Type::KeyDown, .key = k}; }
    static InputEvent keyUp(Key k) { return {.type = Type::KeyUp, .key = k}; }
    static InputEvent mouseMove(Vec2 p) { return {.type = Type::MouseMove, .position = p}; }
    static InputEvent mouseDown(int b) { return {.type = Type::MouseButtonDown, .button = b}; }
    static InputEvent mouseUp(int b) { return {.type = Type::MouseButtonUp, .button = b}; }
    static InputEvent wheel(float notches) { return {.type = Type::MouseWheel, .value = notches}; }
    static InputEvent padDown(int pad, PadButton b) {
        return {.type = Type::PadButtonDown, .pad = pad, .padButton = b};
    }
    static InputEvent padUp(int pad, PadButton b) { return {.type = Type::PadButtonUp, .pad = pad, .padButton = b}; }
    static InputEvent padAxisMoved(int pad, PadAxis a, float v) {
        return {.type = Type::PadAxisMoved, .pad = pad, .padAxis = a, .value = v};
    }
    static InputEvent padDisconnected(int pad) { return {.type = Type::PadDisconnected, .pad = pad}; }
    static InputEvent touchBegin(int id, Vec2 p) { return {.type = Type::TouchBegin, .position = p, .touchId = id}; }
    static InputEvent touchMove(int id, Vec2 p) { return {.type = Type::TouchMove, .position = p, .touchId = id}; }
    static InputEvent touchEnd(int id) { return {.type = Type::TouchEnd, .touchId = id}; }
    static InputEvent namedPress(Name n) { return {.type = Type::NamedPress, .name = n}; }
    static InputEvent namedRelease(Name n) { return {.type = Type::NamedRelease, .name = n}; }
    static InputEvent namedAxis(Name n, float v) { return {.type = Type::NamedAxis, .value = v, .name = n}; }
    static InputEvent releaseAll() { return {.type = Type::ReleaseAll}; }
};

}  // namespace Kelvane::Engine
