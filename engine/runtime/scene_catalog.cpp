/*
 * Reads the scene list and input map through a temporary registry, world and Input, copying out
 * the names and problems because those objects end with the call.
 */
#include "engine/runtime/scene_catalog.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_files.h"

namespace Kelvane::Engine {

SceneCatalog readSceneCatalog(const RuntimeOptions& options) {
    AssetRegistry assets(options.contentRoot);
    World world(options.seed);
    SceneFiles files(world, assets);
    SceneCatalog catalog;
    catalog.listErrors = files.readSceneList(options.sceneList);
    for (const auto& [name, file] : files.sceneList().scenes()) catalog.names.push_back(name);
    // A missing map means the built-in one, which has no problems.
    const std::filesystem::path map = options.contentRoot / options.inputMap;
    if (std::filesystem::exists(map)) {
        // This Input is never added to the world as a system or service; it exists just to parse
        // the map.
        Input input(world);
        input.loadMap(map);
        catalog.inputMapErrors = input.mapErrors();
    }
    return catalog;
}

}  // namespace Kelvane::Engine
