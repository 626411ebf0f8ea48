/*
 * Counts a pause down while the object stands still, then picks the next path point, starts the
 * MoveToTarget routine and turns the object to face the point. The routine holds isMoving during
 * the walk, and onUpdate does nothing until it is false again. A walk cut short by deactivation
 * cannot clear it, so onDeactivated does; otherwise onUpdate would stay blocked.
 */
#include "game/targets/enemy_path.h"

#include "engine/core/debug_draw.h"
#include "game/targets/move_to_target.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVEnemyPath)

namespace {
const Name kMoveToTarget("MoveToTarget");
const Color kPathColor{1, 0, 1, 1};
const Color kLineColor{1, 1, 1, 1};
}  // namespace

void KLVEnemyPath::describe(ClassBuilder<KLVEnemyPath>& c) {
    c.field<&KLVEnemyPath::thisTransform>("thisTransform")
        .field<&KLVEnemyPath::pathPoints>("pathPoints")
        .field<&KLVEnemyPath::currentPathPoint>("currentPathPoint")
        .field<&KLVEnemyPath::moveSpeed>("moveSpeed")
        .field<&KLVEnemyPath::loopPath>("loopPath")
        .field<&KLVEnemyPath::moveDelayRange>("moveDelayRange")
        .field<&KLVEnemyPath::moveDelayCount>("moveDelayCount")
        .field<&KLVEnemyPath::isMoving>("isMoving")
        .field<&KLVEnemyPath::index>("index");
}

void KLVEnemyPath::onStart() { thisTransform = &transform(); }

void KLVEnemyPath::onUpdate() {
    if (pathPoints.empty() || isMoving) return;
    moveDelayCount -= world().time().deltaTime();
    if (moveDelayCount > 0) return;
    const int count = static_cast<int>(pathPoints.size());
    // With three points, 0 leads to 1, 1 to 2 and 2 back to 0. A negative value, or one left over
    // from a longer list, also ends at 0.
    const int next = currentPathPoint + 1;
    currentPathPoint = next >= 0 && next < count ? next : 0;
    // The pause is drawn anyway, so an empty point is passed over after it.
    if (const Transform* point = pathPoints[static_cast<std::size_t>(currentPathPoint)].get()) {
        // Copied, so a point that moves during the walk is not followed.
        const Vec3 target = point->position();
        startRoutine(kMoveToTarget, MoveToTarget(target));
        const Vec3 d = target - transform().position();
        // A zero offset gives no direction to face, so the rotation is kept.
        if (glm::dot(d, d) > 0) transform().setRotation(Math::lookRotation(d, Math::kUp));
    }
    // Drawn as the walk starts but counted down only after it, since onUpdate returns early while
    // isMoving holds.
    moveDelayCount = world().random().range(moveDelayRange.x, moveDelayRange.y);
}

Routine KLVEnemyPath::MoveToTarget(Vec3 moveTarget) {
    return moveToTarget(*this, moveTarget, moveSpeed, isMoving, Math::moveToward);
}

// Deactivation stops the walk; the next activation goes on from here.
void KLVEnemyPath::onDeactivated() { isMoving = false; }

void KLVEnemyPath::onDebugDraw(DebugDraw& draw) {
    if (pathPoints.empty()) return;
    const int count = static_cast<int>(pathPoints.size());
    auto at = [this](int i) -> const Transform* { return pathPoints[static_cast<std::size_t>(i)].get(); };
    // The counter is the field itself: three points draw 0 to 1 and 1 to 2 and leave it at 2.
    for (index = 0; index + 1 < count; ++index)
        if (at(index) && at(index + 1)) draw.line(at(index)->position(), at(index + 1)->position(), kPathColor);
    if (loopPath && at(count - 1) && at(0)) draw.line(at(count - 1)->position(), at(0)->position(), kPathColor);
    if (at(0)) draw.line(transform().position(), at(0)->position(), kLineColor);
}

}  // namespace Kelvane
