/*
 * Hands a collected item to the player and hides it. Pickup sends a weapon by message, offers
 * anything else to the player's inventory and falls back on useAtOnce when PickupItem returns
 * false; then it adds the bonus, shows the effect and deactivates the object. isPickedup lets that
 * run once. The camera and game controller references belong to the class, not to one pickup.
 */
#include "game/targets/pickup.h"

#include "engine/render/camera.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"
#include "game/player/weapon.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVPickup)

Ref<KLVGameController> KLVPickup::gameController;
Ref<Transform> KLVPickup::cameraObject;

namespace {
const Name kPickupWeapon("PickupWeapon");
const Name kChangeHealth("ChangeHealth");
}  // namespace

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
    c.handler<&KLVPickup::Pickup>("Pickup");
}

void KLVPickup::onCreated() {
    // Waits hidden until its waypoint is reached or a drop shows it.
    if (!isSpawned) gameObject().setActive(false);
}

void KLVPickup::onStart() {
    thisTransform = &transform();
    // Only an empty reference costs a search, so later pickups reuse what an earlier one found.
    if (!cameraObject) {
        if (Camera* camera = Camera::main(world())) cameraObject = &camera->transform();
    }
    if (!gameController) gameController = world().findObjectOfType<KLVGameController>();
}

void KLVPickup::onUpdate() {
    if (lookAtCamera && cameraObject && thisTransform) thisTransform->lookAt(cameraObject->position());
}

void KLVPickup::Pickup(KLVPlayer* player) {
    if (isPickedup || !player) return;
    // Set before the player is told, so a second Pickup arriving during those calls does nothing.
    isPickedup = true;

    if (weaponPickup) {
        // The player's own object only: a weapon is never stored as an item.
        player->gameObject().sendMessage(kPickupWeapon, MessageArg::of(weaponPickup.get()));
    } else if (!player->PickupItem(this)) {
        useAtOnce(*player);
    }
    player->ChangeScore(bonus);

    const Transform& here = transform();
    if (pickupEffect) world().instantiate(*pickupEffect, here.position(), here.rotation());
    // A stored pickup stays referenced by its slot while inactive.
    gameObject().setActive(false);
}

// Throwable and health are independent: a pickup with both clones the one at the player's
// placement, not its own, and sends the other.
void KLVPickup::useAtOnce(KLVPlayer& player) {
    const Transform& at = player.transform();
    if (throwablePickup) world().instantiate(*throwablePickup, at.position(), at.rotation());
    if (healthPickup != 0) {
        if (KLVPlayer* receiver = healthReceiver(player))
            receiver->gameObject().sendMessageUpwards(kChangeHealth, MessageArg::of(healthPickup));
    }
    player.NextItem();
}

// Player 2 is chosen only with strictly less health than the collector, say 2 against 3; on a tie,
// or without a player 2, the result is playerObject. Without a game controller it is null and no
// health is sent.
KLVPlayer* KLVPickup::healthReceiver(const KLVPlayer& collector) const {
    if (!gameController) return nullptr;
    KLVPlayer* second = gameController->player2Object.get();
    if (second && second->health < collector.health) return second;
    return gameController->playerObject.get();
}

}  // namespace Kelvane
