// The pick-up ray: while a player holds the shoot button with the crosshair on
// a pickup or a branch arrow, that object is collected or that branch chosen.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint_arrow.h"
#include "game/player/player.h"
#include "game/targets/pickup.h"

namespace Kelvane {

using namespace Engine;

namespace {
const Name kPickup("Pickup");
constexpr float kPickUpReach = 1000;
}  // namespace

void KLVGameController::PickUpItem(KLVPlayer* player) {
    const Camera* camera = Camera::main(world());
    PhysicsWorld* physics = PhysicsWorld::of(world());
    if (!player || !camera || !physics) return;

    // Straight through the crosshair, without the weapon's spread.
    const std::optional<RaycastHit> hit = physics->raycast(camera->screenPointToRay(player->aimPosition), kPickUpReach);
    if (!hit || !hit->collider) return;

    // Only the struck object itself counts; a pickup's children are not pickups.
    GameObject& struck = hit->collider->gameObject();
    if (!struck.getComponent<KLVPickup>() && !struck.getComponent<KLVWaypointArrow>()) return;
    struck.sendMessageUpwards(kPickup, MessageArg::of(player));
}

}  // namespace Kelvane
