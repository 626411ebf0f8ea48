/*
 * Adds the animation and UI systems to a world and registers their classes and asset loaders,
 * along with the loader for material textures. InterfaceServices owns both systems through Parts,
 * and the world gets plain pointers to them as services, so this object must stay alive for as
 * long as the world uses them.
 */
#include "engine/runtime/interface_services.h"

#include "engine/animation/animation_system.h"
#include "engine/animation/register.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_registry.h"
#include "engine/runtime/ui_input_bridge.h"
#include "engine/ui/picture.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"

namespace Kelvane::Engine {

struct InterfaceServices::Parts {
    // ui keeps to the declaration order below: it is given the bridge's address, so bridge has to
    // be built before it and destroyed after it.
    explicit Parts(const Input& input) : bridge(input), ui(&bridge) {}
    AnimationSystem animation;
    UiInputBridge bridge;
    UiSystem ui;
};

InterfaceServices::InterfaceServices(World& world, const Input& input) : parts_(std::make_unique<Parts>(input)) {
    world.addSystem(parts_->animation);
    // As services, both keep their active members between frames instead of
    // scanning the scene every frame.
    world.setService<AnimationSystem>(&parts_->animation);
    world.setService<UiSystem>(&parts_->ui);
    world.addSystem(parts_->ui);
}

// Defined where Parts is complete, since destroying parts_ runs its destructor.
InterfaceServices::~InterfaceServices() = default;

void registerInterfaceClasses() {
    registerAnimationClasses();
    registerUiClasses();
}

void registerInterfaceAssets(AssetRegistry& assets) {
    registerAnimationAssetLoaders(assets);
    registerUiAssetLoaders(assets);
    // Material textures are PNG pictures, decoded like the interface's.
    assets.registerLoader(Texture::kAssetType,
                          [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                              auto picture = Picture::loadFile(file, error);
                              // A failed load gives a null asset, with error left as loadFile set
                              // it.
                              if (!picture) return nullptr;
                              auto texture = std::make_shared<Texture>();
                              texture->width = picture->width;
                              texture->height = picture->height;
                              // Moved rather than copied, as the picture is discarded here; width
                              // and height must come along, because Texture::valid checks the byte
                              // count against them.
                              texture->pixels = std::move(picture->pixels);
                              return texture;
                          });
}

}  // namespace Kelvane::Engine
