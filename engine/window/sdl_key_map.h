#pragma once
// SDL scancodes (physical key positions, whatever the keyboard layout) to the
// engine's keys. Keys the engine does not name map to nothing.
#include <SDL_scancode.h>

#include <optional>

#include "engine/input/key.h"

namespace Kelvane::Engine {

std::optional<Key> keyFromScancode(SDL_Scancode code);

}  // namespace Kelvane::Engine
