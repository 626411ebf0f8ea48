#pragma once
// What listing the scenes of a content folder needs: its scene list and the
// problems of its input map, read as a Runtime made with the same options
// reads them (its sceneNames(), sceneListErrors() and input().mapErrors()),
// without setting up the services, systems and component classes a runtime
// plays with.
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene_error.h"

namespace Kelvane::Engine {

struct SceneCatalog {
    std::vector<std::string> names;  // in the list's order
    SceneErrors listErrors;
    std::vector<std::string> inputMapErrors;
};

SceneCatalog readSceneCatalog(const RuntimeOptions& options);

}  // namespace Kelvane::Engine
