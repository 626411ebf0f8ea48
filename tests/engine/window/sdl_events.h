#pragma once
// SDL events as a device would put them in SDL's queue, for tests that push
// them through SDL_PushEvent.
#include <SDL.h>

namespace Kelvane::Engine::WindowTest {

inline SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    return {.key = {.type = type, .repeat = repeat, .keysym = {.scancode = code}}};
}

inline SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    return {.motion = {.type = SDL_MOUSEMOTION, .which = which, .x = x, .y = y}};
}

inline SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    return {.button = {.type = type, .button = button, .x = x, .y = y}};
}

}  // namespace Kelvane::Engine::WindowTest
