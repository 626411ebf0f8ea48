/*
 * Reads the environment on each call; a variable set to an empty string counts as absent.
 */
#include "engine/platform/desktop_display.h"

#include <cstdlib>

namespace Kelvane::Engine {

namespace {

bool named(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

}  // namespace

bool desktopDisplayNamed() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

}  // namespace Kelvane::Engine
