#pragma once
// Registers the animation components (Animation, Animator) with the class
// registry, and the clip loader (asset type "animation") with an asset
// registry.

namespace Kelvane::Engine {

class AssetRegistry;

void registerAnimationClasses();
void registerAnimationAssetLoaders(AssetRegistry& registry);

}  // namespace Kelvane::Engine
