#pragma once
// Something the player collects by holding the trigger on it: a weapon,
// health or a throwable item, with a score bonus. A pickup that is not
// spawned keeps itself inactive from its creation until its waypoint (or a
// drop) shows it. Collected once ("Pickup"): a weapon goes to the player's
// own weapon slots, anything else into the item inventory, or, when that is
// full, is used at once.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Sprite;
}

namespace Kelvane {

class KLVGameController;
class KLVPlayer;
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
    void onStart() override;
    void onUpdate() override;

    // Answers "Pickup" from the pick-up ray.
    void Pickup(KLVPlayer* player);

    static void describe(Engine::ClassBuilder<KLVPickup>& c);

private:
    // The item used on the spot when the collecting player has no free slot.
    void useAtOnce(KLVPlayer& player);
    // Who gets the health: the other player when that one has less.
    KLVPlayer* healthReceiver(const KLVPlayer& collector) const;

    // Shared by every pickup and kept across scenes; looked up again when gone.
    static Engine::Ref<KLVGameController> gameController;
    static Engine::Ref<Engine::Transform> cameraObject;
};

}  // namespace Kelvane
