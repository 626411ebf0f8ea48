#pragma once
// Registers the interface components (Canvas, RectTransform, Graphic, Image,
// Text, Button, GridLayoutGroup, EventSystem) with the class registry and
// their animated properties with animation, and the
// picture and font loaders (asset types "sprite" and "font") with an asset
// registry.

namespace Kelvane::Engine {

class AssetRegistry;

void registerUiClasses();
void registerUiAssetLoaders(AssetRegistry& registry);

}  // namespace Kelvane::Engine
