#pragma once
// Keyboard keys, named as the input map and input scripts write them
// ("a", "left ctrl", "escape", "keypad enter", "f1", ...). A window backend
// translates its own key codes into these.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelvane::Engine {

enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right,
    Space, Return, Escape, Tab, Backspace, Insert, Delete, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, Backquote,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
    Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The name of a key as files write it, and back. Names are lower case.
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

}  // namespace Kelvane::Engine
