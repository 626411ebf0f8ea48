/*
 * Flies the object from one random point of a box to the next. onStart has to come first: it fixes
 * the box in the world and begins a flight to its centre. From then on onUpdate counts down the
 * pause between flights, draws a target and starts the routine that holds isMoving until arrival.
 */
#include "game/targets/flier.h"

#include "engine/core/debug_draw.h"
#include "game/targets/move_to_target.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVFlier)

namespace {
const Name kMoveToTarget("MoveToTarget");
const Color kBoxColor{1, 0, 1, 1};
const Color kLineColor{1, 1, 1, 1};
}  // namespace

void KLVFlier::describe(ClassBuilder<KLVFlier>& c) {
    c.field<&KLVFlier::thisTransform>("thisTransform")
        .field<&KLVFlier::flyingAreaCenter>("flyingAreaCenter")
        .field<&KLVFlier::flyingAreaSize>("flyingAreaSize")
        .field<&KLVFlier::isMoving>("isMoving")
        .field<&KLVFlier::moveDelayRange>("moveDelayRange")
        .field<&KLVFlier::moveDelayCount>("moveDelayCount")
        .field<&KLVFlier::moveSpeed>("moveSpeed");
}

void KLVFlier::onStart() {
    thisTransform = &transform();
    // An object at height 5 with an offset of 2 gets a centre at height 7. The flag below must
    // change together with this value, or boxCentre would add the position twice.
    flyingAreaCenter += transform().position();
    centreInWorld_ = true;
    beginFlight(flyingAreaCenter);
}

void KLVFlier::onUpdate() {
    if (isMoving) return;
    moveDelayCount -= world().time().deltaTime();
    if (moveDelayCount > 0) return;
    Random& random = world().random();
    // A size of 2 on an axis gives offsets from -1 to 1.
    const Vec3 half = flyingAreaSize * 0.5f;
    const Vec3 target = flyingAreaCenter + Vec3{random.range(-half.x, half.x), random.range(-half.y, half.y),
                                                random.range(-half.z, half.z)};
    beginFlight(target);
    moveDelayCount = random.range(moveDelayRange.x, moveDelayRange.y);
}

void KLVFlier::beginFlight(Vec3 target) { startRoutine(kMoveToTarget, MoveToTarget(target)); }

Routine KLVFlier::MoveToTarget(Vec3 moveTarget) {
    // The step amount acts as a share here: speed 10 and a frame of 0.02 s cover 0.2 of the
    // remaining way.
    return moveToTarget(*this, moveTarget, moveSpeed, isMoving, Math::slerp);
}

// Deactivation stops the flight; the next activation starts afresh.
void KLVFlier::onDeactivated() { isMoving = false; }

Vec3 KLVFlier::boxCentre() const {
    return centreInWorld_ ? flyingAreaCenter : transform().position() + flyingAreaCenter;
}

void KLVFlier::onDebugDraw(DebugDraw& draw) {
    const Vec3 centre = boxCentre();
    draw.wireBox(centre, flyingAreaSize, kBoxColor);
    draw.line(transform().position(), centre, kLineColor);
}

}  // namespace Kelvane
