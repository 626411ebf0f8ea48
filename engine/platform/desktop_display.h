#pragma once
// Whether a desktop session is there to open a window on.
namespace Kelvane::Engine {

// An X11 or Wayland display named in the environment. Says nothing about
// whether opening a window there works.
bool desktopDisplayNamed();

}  // namespace Kelvane::Engine
