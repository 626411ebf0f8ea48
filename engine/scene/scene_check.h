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

// What a check looks at: the file's root objects, the file's name as errors
// show it, and the line of an object's entry in the file (0 when unknown).
struct CheckedScene {
    std::span<GameObject* const> roots;
    const std::string& file;
    std::function<int(const GameObject&)> lineOf;
};

// Calls `visit` for every object of the file's trees, each before its children.
void forEachCheckedObject(const CheckedScene& scene, const std::function<void(const GameObject&)>& visit);

using SceneCheck = std::function<void(const CheckedScene& scene, SceneErrors& errors)>;

// Adds a check for every later SceneFiles::check, in every world.
void addSceneCheck(SceneCheck check);
void runSceneChecks(const CheckedScene& scene, SceneErrors& errors);

}  // namespace Kelvane::Engine
