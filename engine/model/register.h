#pragma once
// Registers the model components (Model, SkinnedMesh) and the "model" asset
// loader, with the part loader that hands out a model's animations as clips
// ("models/walker.glb#Walk").

namespace Kelvane::Engine {

class AssetRegistry;

void registerModelClasses();
void registerModelAssetLoaders(AssetRegistry& registry);

}  // namespace Kelvane::Engine
