#pragma once
// Advances every active Animation and Animator once per frame, in the
// afterUpdate phase, in scene order. Add it before the interface system so
// the interface lays out what was posed, and register it as the world's
// AnimationSystem service:
//     world.addSystem(animation); world.setService<AnimationSystem>(&animation);
//
// The service keeps the world's active players between frames
// (engine/core/scene_members.h): players report when they become active, so
// a steady frame costs one step per active player and allocates nothing. A
// system that is not the world's service cannot hear of new players and
// scans the scene every frame instead.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_members.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

class AnimationDriver;

class AnimationSystem : public WorldSystem {
public:
    void afterUpdate(World& world) override;

    // Players report here when they become active.
    void driverActivated(AnimationDriver& driver);

private:
    void advanceKept(World& world);
    void advanceScanned(World& world);

    SceneMembers<AnimationDriver> drivers_;
};

}  // namespace Kelvane::Engine
