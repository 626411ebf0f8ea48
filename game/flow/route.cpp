// The route: reaching a waypoint, the movement to the next one and the branch
// arrows.
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/flow/waypoint_arrow.h"
#include "game/player/player.h"
#include "game/targets/pickup.h"

namespace Kelvane {

using namespace Engine;

namespace {

const Name kMoveToWaypoint("MoveToWaypoint");

// Arrival: within this distance of the target's position and, when the view
// turns toward the target's rotation, within this angle of it.
constexpr float kArrivalDistance = 0.5f;
constexpr float kArrivalAngle = 1.0f;

}  // namespace

void KLVGameController::WaypointReached() {
    KLVWaypoint* waypoint = currentWaypoint.get();
    if (!waypoint) return;

    if (waypoint->messageScreen) world().instantiate(*waypoint->messageScreen);
    waypoint->specialFunctions.invoke();

    if (!waypoint->pickups.empty()) {
        for (const Ref<KLVPickup>& pickup : waypoint->pickups)
            if (pickup) pickup->gameObject().setActive(true);
        playerMoving = false;
    }

    if (!waypoint->enemies.empty()) {
        // The route goes on by the wave-end test.
        startWave(*waypoint);
        offerCover(*waypoint);
        return;
    }

    const auto& next = waypoint->nextWaypoint;
    if (next.size() >= 2 && waypointArrow) {
        offerBranches(*waypoint);
    } else if (!next.empty()) {
        startMoveToWaypoint(next.front().get());
    } else {
        startVictory(0.5f);
    }
}

void KLVGameController::offerBranches(KLVWaypoint& waypoint) {
    const Vec3 at = waypoint.transform().position();
    for (const Ref<KLVWaypoint>& target : waypoint.nextWaypoint) {
        // An empty entry leads nowhere, so it gets no arrow.
        if (!target) continue;
        KLVWaypointArrow& arrow = world().instantiate(*waypointArrow, at, kIdentity);
        arrow.transform().setRotation(Math::lookRotation(target->transform().position() - at, Math::kUp));
        arrow.targetWaypoint = target;
        branchArrows_.emplace_back(&arrow);
    }
}

void KLVGameController::removeBranchArrows() {
    // Once a branch is taken the arrows of the other branches mean nothing
    // any more, so they go too. Marking them chosen keeps a second pick-up
    // ray in the same frame from starting another movement.
    for (const Ref<KLVWaypointArrow>& arrow : branchArrows_) {
        if (!arrow || arrow->isPickedup) continue;
        arrow->isPickedup = true;
        world().destroy(arrow->gameObject());
    }
    branchArrows_.clear();
}

void KLVGameController::startMoveToWaypoint(KLVWaypoint* targetWaypoint) {
    removeBranchArrows();
    startRoutine(kMoveToWaypoint, MoveToWaypoint(Ref<KLVWaypoint>(targetWaypoint)));
}

Routine KLVGameController::MoveToWaypoint(Ref<KLVWaypoint> targetWaypoint) {
    setHideButtonActive(false);
    // The waypoint being left: currentWaypoint changes only on arrival.
    const Ref<KLVWaypoint> leaving = currentWaypoint;
    if (!playerObject || !targetWaypoint || !leaving) co_return;
    playerMoving = true;
    if (leaving->hidingObject) stopHidingRoutine();

    co_await WaitSeconds{leaving->moveDelay};
    if (!playerObject || !targetWaypoint || !leaving) co_return;
    if (leaving->startAnimation) playOnPlayer(leaving->startAnimation);

    while (movementGoesOn(*leaving, *targetWaypoint)) {
        if (isGameOver) {
            stopPlayerAnimation();
            co_return;
        }
        co_await WaitSeconds{world().time().deltaTime()};
        // Anything destroyed meanwhile ends the movement where it is.
        if (!playerObject || !targetWaypoint || !leaving) co_return;
        stepTowards(*leaving, *targetWaypoint);
    }
    if (isGameOver) co_return;

    if (leaving->endAnimation) playOnPlayer(leaving->endAnimation);
    currentWaypoint = targetWaypoint;
    WaypointReached();
}

bool KLVGameController::movementGoesOn(const KLVWaypoint& leaving, const KLVWaypoint& target) const {
    const Transform& player = playerObject->transform();
    const Transform& goal = target.transform();
    if (Math::distance(player.position(), goal.position()) > kArrivalDistance) return true;
    return !leaving.lookAtWaypoint && Math::angle(player.rotation(), goal.rotation()) > kArrivalAngle;
}

void KLVGameController::stepTowards(KLVWaypoint& leaving, KLVWaypoint& target) {
    const float dt = world().time().deltaTime();
    Transform& player = playerObject->transform();
    const Transform& goal = target.transform();

    player.setPosition(Math::moveToward(player.position(), goal.position(), dt * leaving.moveSpeed));
    if (player2Object) player2Object->transform().setPosition(player.position());
    // Only steps that take time speed up: the steps go on while paused, and
    // counting those would launch the players when play resumes.
    if (dt > 0) leaving.moveSpeed += leaving.moveAcceleration;

    if (Math::distance(player.position(), goal.position()) > kArrivalDistance) {
        const Quat facing = leaving.lookAtWaypoint ? Math::lookRotation(goal.position() - player.position(), Math::kUp)
                                                   : goal.rotation();
        player.setRotation(Math::rotateToward(player.rotation(), facing, dt * leaving.turnSpeed));
    } else {
        stopPlayerAnimation();
        player.setRotation(Math::slerp(player.rotation(), goal.rotation(), dt * leaving.turnSpeed * 0.1f));
        if (player2Object) player2Object->transform().setRotation(player.rotation());
    }
}

void KLVGameController::playOnPlayer(const AssetRef<AnimationClip>& clip) {
    if (!playerAnimation) return;
    playerAnimation->stop();
    playerAnimation->play(clip->name);
}

void KLVGameController::stopPlayerAnimation() {
    if (playerAnimation) playerAnimation->stop();
}

}  // namespace Kelvane
