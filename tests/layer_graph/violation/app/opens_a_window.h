#pragma once
// The headless program's commands may not reach the window backends.
#include "engine/window/sdl_window.h"
#include "app/window/window_play.h"
