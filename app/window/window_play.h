#pragma once
// `kelvane play` in a window: the scene runs in real time (each frame's step
// is the time since the last, clamped by the engine to its longest step),
// drawn with OpenGL, heard through OpenAL, played with keyboard, mouse, pads
// and touch, until the window is closed or the game quits.
#include <ostream>

#include "app/options.h"
#include "app/window_commands.h"

namespace Kelvane::App {

// Plays `options.run.scene` (already resolved to a name or a file). Opens a
// window only when a desktop display is named in the environment.
WindowPlayOutcome playInWindow(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace Kelvane::App
