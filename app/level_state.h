#pragma once
// What the runner needs to know about the level in play, read from the
// game's controller by field name: whether the level has ended with its end
// screen shown, and the lines of that screen.
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace Kelvane::App {

enum class LevelEnd { None, Victory, GameOver };

// The end whose canvas is shown once the controller has ended the level.
LevelEnd shownLevelEnd(const Engine::World& world);
const char* toString(LevelEnd end);

// Whether a player's crosshair is on screen in play (not paused, not ended):
// the system mouse pointer is hidden then, and shown over menus and end
// screens.
bool crosshairShown(const Engine::World& world);

// The texts of the active UI texts under the canvas of that end, in tree
// order; for a game over also the score line, which sits under the victory
// canvas.
std::vector<std::string> endScreenLines(const Engine::World& world, LevelEnd end);

}  // namespace Kelvane::App
