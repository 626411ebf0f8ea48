/*
 * Converts between Key values and the names used in files, through one table indexed by the enum's
 * value. keyName looks up by position and keyFromName searches for the text, so the two stay
 * inverse only while the table follows the order of Key.
 */
#include "engine/input/key.h"

#include <array>

namespace Kelvane::Engine {

namespace {
// In the order of Key.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "a",           "b",         "c",          "d",        "e",         "f",        "g",         "h",
    "i",           "j",         "k",          "l",        "m",         "n",        "o",         "p",
    "q",           "r",         "s",          "t",        "u",         "v",        "w",         "x",
    "y",           "z",         "0",          "1",        "2",         "3",        "4",         "5",
    "6",           "7",         "8",          "9",        "f1",        "f2",       "f3",        "f4",
    "f5",          "f6",        "f7",         "f8",       "f9",        "f10",      "f11",       "f12",
    "up",          "down",      "left",       "right",    "space",     "return",   "escape",    "tab",
    "backspace",   "insert",    "delete",     "home",     "end",       "page up",  "page down", "left shift",
    "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "-",        "=",         "[",
    "]",           "\\",        ";",          "'",        ",",         ".",        "/",         "`",
    "keypad 0",    "keypad 1",  "keypad 2",   "keypad 3", "keypad 4",  "keypad 5", "keypad 6",  "keypad 7",
    "keypad 8",    "keypad 9",  "keypad +",   "keypad -", "keypad *",  "keypad /", "keypad .",  "keypad enter",
};
}  // namespace

// The bounds check covers Key::Count and values cast from outside the enum, which give an empty
// view. Key::Escape has value 54, and entry 54 is "escape".
std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

// Matches exactly, so "Escape" is not found. The index of the match is the key's value, which
// makes the table order matter here too.
std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace Kelvane::Engine
