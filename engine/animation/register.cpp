/*
 * Makes the animation classes and the clip loader known to the engine: staticClass() is called for
 * its effect alone, and the loader passes the file and error string straight to
 * AnimationClip::loadFile.
 */
#include "engine/animation/register.h"

#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/scene/asset_registry.h"

namespace Kelvane::Engine {

void registerAnimationClasses() {
    AnimationDriver::staticClass();
    Animation::staticClass();
    Animator::staticClass();
}

void registerAnimationAssetLoaders(AssetRegistry& registry) {
    registry.registerLoader(AnimationClip::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                return AnimationClip::loadFile(file, error);
                            });
}

}  // namespace Kelvane::Engine
