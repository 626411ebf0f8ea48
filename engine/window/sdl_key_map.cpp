/*
 * Looks up the engine key for an SDL scancode in two constant tables. Stretches that both sides
 * number in the same order are stored as ranges and mapped by offset; the remaining keys are
 * listed in pairs. keyFromScancode() tries the ranges first, then the pairs, and holds no state.
 */
#include "engine/window/sdl_key_map.h"

namespace Kelvane::Engine {

namespace {

// Runs of scancodes that SDL numbers in the same order as the engine's keys.
struct Run {
    // Both ends are inclusive, and key is the engine key for first. The engine's keys must stay
    // consecutive over the whole run, since a key inserted in the middle would silently shift
    // those after it.
    SDL_Scancode first, last;
    Key key;
};
constexpr Run kRuns[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, Key::A},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, Key::Num1},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, Key::F1},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, Key::Keypad1},
};

struct Single {
    SDL_Scancode code;
    Key key;
};
// The zeros are listed here because SDL numbers 0 after 9, on the digit row and on the keypad
// alike, so the runs stop at 9.
constexpr Single kSingles[] = {
    {SDL_SCANCODE_0, Key::Num0},
    {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
    {SDL_SCANCODE_RCTRL, Key::RightCtrl},
    {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Quote},
    {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_GRAVE, Key::Backquote},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_PERIOD, Key::KeypadPeriod},
    {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
};

}  // namespace

std::optional<Key> keyFromScancode(SDL_Scancode code) {
    // The distance from the start of the run is added to its first engine key: F5 lies 4 past F1,
    // so it becomes Key::F1 + 4.
    for (const Run& r : kRuns)
        if (code >= r.first && code <= r.last) return static_cast<Key>(static_cast<int>(r.key) + (code - r.first));
    for (const Single& s : kSingles)
        if (s.code == code) return s.key;
    // An unlisted scancode is an ordinary result, not an error; SdlInputSource::handle() drops
    // such keys.
    return std::nullopt;
}

}  // namespace Kelvane::Engine
