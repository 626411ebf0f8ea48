/*
 * Gives a decal its random look once at start, then hands it to a timed routine that shrinks it.
 */
#include "game/presentation/bullet_hole.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVBulletHole)

namespace {
const Name kScaleOut("ScaleOut");
}  // namespace

void KLVBulletHole::describe(ClassBuilder<KLVBulletHole>& c) {
    c.field<&KLVBulletHole::thisTransform>("thisTransform")
        .field<&KLVBulletHole::rotationRange>("rotationRange")
        .field<&KLVBulletHole::scaleRange>("scaleRange")
        .field<&KLVBulletHole::scaleOutDelay>("scaleOutDelay")
        .field<&KLVBulletHole::scaleOutSpeed>("scaleOutSpeed");
    c.reusableClones();
}

void KLVBulletHole::onStart() {
    thisTransform = &transform();
    Random& random = world().random();
    transform().setLocalEulerAngles({0, 0, random.range(rotationRange.x, rotationRange.y)});
    // One factor scales all three axes, so the authored proportions stay: 0.2 with a factor of 1.1
    // becomes 0.22.
    transform().setLocalScale(transform().localScale() * random.range(scaleRange.x, scaleRange.y));
    startRoutine(kScaleOut, ScaleOut());
}

Routine KLVBulletHole::ScaleOut() {
    co_await WaitSeconds{scaleOutDelay};
    while (transform().localScale().x > 0) {
        // At speed 5 a 0.02 s frame takes off a tenth of the current size. A frame of 0.2 s or
        // more is clamped to 1, which makes the scale exactly 0 and ends the loop; unclamped, the
        // scale could turn negative and mirror the decal.
        const float f = Math::clamp01(scaleOutSpeed * world().time().deltaTime());
        transform().setLocalScale(transform().localScale() * (1 - f));
        co_await WaitSeconds{world().time().deltaTime()};
    }
}

}  // namespace Kelvane
