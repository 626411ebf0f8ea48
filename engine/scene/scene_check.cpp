/*
 * Keeps one program-wide list of scene checks and runs them in the order they were added, each
 * with the same scene and error list.
 */
#include "engine/scene/scene_check.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace Kelvane::Engine {

namespace {
std::vector<SceneCheck>& checks() {
    // Made on first use, so checks can be added during static initialisation in any order of
    // files.
    static std::vector<SceneCheck> all;
    return all;
}

void visitTree(const GameObject& object, const std::function<void(const GameObject&)>& visit) {
    visit(object);
    for (const Transform* child : object.transform().children()) visitTree(child->gameObject(), visit);
}
}  // namespace

void forEachCheckedObject(const CheckedScene& scene, const std::function<void(const GameObject&)>& visit) {
    for (const GameObject* root : scene.roots) visitTree(*root, visit);
}

void addSceneCheck(SceneCheck check) { checks().push_back(std::move(check)); }

void runSceneChecks(const CheckedScene& scene, SceneErrors& errors) {
    for (const SceneCheck& check : checks()) check(scene, errors);
}

}  // namespace Kelvane::Engine
