#include "game/targets/pickup.h"

#include "engine/ui/sprite.h"
#include "game/flow/game_controller.h"
#include "game/player/weapon.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVPickup)

Ref<KLVGameController> KLVPickup::gameController;
Ref<Transform> KLVPickup::cameraObject;

void KLVPickup::describe(ClassBuilder<KLVPickup>& c) {
    c.field<&KLVPickup::thisTransform>("thisTransform");
    c.field<&KLVPickup::weaponPickup>("weaponPickup");
    c.field<&KLVPickup::healthPickup>("healthPickup");
    c.field<&KLVPickup::throwablePickup>("throwablePickup");
    c.field<&KLVPickup::itemIcon>("itemIcon");
    c.field<&KLVPickup::pickupEffect>("pickupEffect");
    c.field<&KLVPickup::bonus>("bonus");
    c.field<&KLVPickup::isSpawned>("isSpawned");
    c.field<&KLVPickup::lookAtCamera>("lookAtCamera");
    c.field<&KLVPickup::isPickedup>("isPickedup");
}

void KLVPickup::onCreated() {
    // Waits hidden until its waypoint is reached or a drop shows it.
    if (!isSpawned) gameObject().setActive(false);
}

}  // namespace Kelvane
