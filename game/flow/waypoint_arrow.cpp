/*
 * Turns the choice of a branch arrow into a "MoveToWaypoint" message for the game controller. The
 * controller clones the arrow and fills in targetWaypoint; Pickup() later sends that target back,
 * leaves an effect behind and destroys the arrow.
 */
#include "game/flow/waypoint_arrow.h"

#include "engine/render/camera.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVWaypointArrow)

Ref<KLVGameController> KLVWaypointArrow::gameController;
Ref<Transform> KLVWaypointArrow::cameraObject;

void KLVWaypointArrow::describe(ClassBuilder<KLVWaypointArrow>& c) {
    c.field<&KLVWaypointArrow::thisTransform>("thisTransform");
    c.field<&KLVWaypointArrow::targetWaypoint>("targetWaypoint");
    c.field<&KLVWaypointArrow::isPickedup>("isPickedup");
    c.field<&KLVWaypointArrow::pickupEffect>("pickupEffect");
    c.field<&KLVWaypointArrow::lookAtCamera>("lookAtCamera");
    c.handler<&KLVWaypointArrow::Pickup>("Pickup");
}

void KLVWaypointArrow::onStart() {
    thisTransform = &transform();
    // Only onStart() searches for the camera. An arrow that finds none keeps its rotation until a
    // later arrow's start fills the shared reference.
    if (!cameraObject) {
        if (Camera* camera = Camera::main(world())) cameraObject = &camera->transform();
    }
    if (!gameController) gameController = world().findObjectOfType<KLVGameController>();
}

void KLVWaypointArrow::onUpdate() {
    if (lookAtCamera && cameraObject && thisTransform) thisTransform->lookAt(cameraObject->position());
}

void KLVWaypointArrow::Pickup() {
    static const Name kMoveToWaypoint("MoveToWaypoint");
    if (isPickedup) return;
    // Set before the message goes out, because removeBranchArrows() destroys the listed arrows
    // whose flag is still false. This one removes itself below, after using its transform for the
    // effect.
    isPickedup = true;
    if (gameController) {
        gameController->gameObject().sendMessage(
            kMoveToWaypoint, MessageArg::of(static_cast<Component*>(targetWaypoint.get())), SendMode::RequireReceiver);
    }
    if (pickupEffect) world().instantiate(*pickupEffect, transform().position(), transform().rotation());
    world().destroy(gameObject());
}

}  // namespace Kelvane
