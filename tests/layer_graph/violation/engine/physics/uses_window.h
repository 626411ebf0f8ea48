#pragma once
// The layer check must refuse this include: physics sits below the window.
#include "engine/window/sdl_window.h"
