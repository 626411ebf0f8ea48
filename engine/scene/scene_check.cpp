#include "engine/scene/scene_check.h"

#include <vector>

namespace Kelvane::Engine {

namespace {
std::vector<SceneCheck>& checks() {
    static std::vector<SceneCheck> all;
    return all;
}
}  // namespace

void addSceneCheck(SceneCheck check) { checks().push_back(std::move(check)); }

void runSceneChecks(const CheckedScene& scene, SceneErrors& errors) {
    for (const SceneCheck& check : checks()) check(scene, errors);
}

}  // namespace Kelvane::Engine
