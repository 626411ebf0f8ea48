#pragma once
// Checks of what a scene means beyond its format, added by the code that
// gives the scene its meaning. `kelvane check` (SceneFiles::check) runs every
// check on the object trees a file builds; the trees are detached (no hook
// has run), so a check sees the fields as authored. A check reports each
// problem with the file, the object path and the field.
#include <functional>
#include <span>
#include <string>

#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

class GameObject;

using SceneCheck = std::function<void(std::span<GameObject* const> roots, const std::string& file, SceneErrors& errors)>;

// Adds a check for every later SceneFiles::check, in every world.
void addSceneCheck(SceneCheck check);
void runSceneChecks(std::span<GameObject* const> roots, const std::string& file, SceneErrors& errors);

}  // namespace Kelvane::Engine
