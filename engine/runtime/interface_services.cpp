#include "engine/runtime/interface_services.h"

#include "engine/animation/animation_system.h"
#include "engine/animation/register.h"
#include "engine/runtime/ui_input_bridge.h"
#include "engine/ui/register.h"
#include "engine/ui/ui_system.h"

namespace Kelvane::Engine {

struct InterfaceServices::Parts {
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

InterfaceServices::~InterfaceServices() = default;

void registerInterfaceClasses() {
    registerAnimationClasses();
    registerUiClasses();
}

void registerInterfaceAssets(AssetRegistry& assets) {
    registerAnimationAssetLoaders(assets);
    registerUiAssetLoaders(assets);
}

}  // namespace Kelvane::Engine
