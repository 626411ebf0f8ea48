/*
 * Connects the model code to the engine: the component classes, a loader for whole model files,
 * and a part loader that picks one animation out of a model by name. The part loader gets its
 * model through the same registry, so the registry must outlive it.
 */
#include "engine/model/register.h"

#include "engine/model/model.h"
#include "engine/model/skinned_mesh.h"
#include "engine/scene/asset_registry.h"

namespace Kelvane::Engine {

void registerModelClasses() {
    Model::staticClass();
    SkinnedMesh::staticClass();
}

void registerModelAssetLoaders(AssetRegistry& registry) {
    registry.registerLoader(ModelAsset::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                return ModelAsset::loadFile(file, error);
                            });
    AssetRegistry* assets = &registry;
    registry.registerPartLoader(
        AnimationClip::kAssetType,
        [assets](std::string_view file, std::string_view part, std::string& error) -> std::shared_ptr<Asset> {
            auto model = assets->load<ModelAsset>(file, error);
            // The load has the error string to fill, so a failure is passed on as it is.
            if (!model) return nullptr;
            auto clip = model->findAnimation(part);
            // Lists the names that do exist, for example "(it has Idle, Walk)", then returns the
            // null clip with the error set.
            if (!clip) {
                std::string names;
                for (const auto& a : model->animations) names += (names.empty() ? "" : ", ") + a->name;
                error = "model \"" + std::string(file) + "\" has no animation \"" + std::string(part) + "\" (it has " +
                        (names.empty() ? "none" : names) + ")";
            }
            return clip;
        });
}

}  // namespace Kelvane::Engine
