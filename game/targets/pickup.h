#pragma once
// Something the player collects by holding the trigger on it: a weapon,
// health or a throwable item, with a score bonus. A pickup that is not
// spawned keeps itself inactive from its creation until its waypoint (or a
// drop) shows it.
//
// Built so far: the data model and the hiding at creation. Collection
// ("Pickup"), facing the camera and the class-wide look-ups come with the
// pickups' own work.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Sprite;
}

namespace Kelvane {

class KLVGameController;
class KLVWeapon;

class KLVPickup : public Engine::Component {
    KLV_COMPONENT(KLVPickup, Engine::Component)
public:
    Engine::Ref<Engine::Transform> thisTransform;
    Engine::Ref<KLVWeapon> weaponPickup;
    int healthPickup = 0;
    Engine::Ref<Engine::GameObject> throwablePickup;  // template
    Engine::AssetRef<Engine::Sprite> itemIcon;
    Engine::Ref<Engine::GameObject> pickupEffect;  // template
    int bonus = 0;
    bool isSpawned = false;
    bool lookAtCamera = false;
    bool isPickedup = false;

    void onCreated() override;

    static void describe(Engine::ClassBuilder<KLVPickup>& c);

private:
    // Shared by every pickup and kept across scenes.
    static Engine::Ref<KLVGameController> gameController;
    static Engine::Ref<Engine::Transform> cameraObject;
};

}  // namespace Kelvane
