/*
 * Holds the editor-facing side of a route node: the settings offered to scene data, a rule between
 * two of them, and the debug lines to whatever the node refers to. The movement itself runs in
 * KLVGameController, which reads these fields on arrival and while leaving. Debug drawing is not
 * free of side effects, since it writes the index and gizmoTime members.
 */
#include "game/flow/waypoint.h"

#include "engine/animation/animation_clip.h"
#include "engine/render/camera.h"
#include "game/targets/enemy.h"
#include "game/targets/hittable.h"
#include "game/targets/pickup.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVWaypoint)

void KLVWaypoint::describe(ClassBuilder<KLVWaypoint>& c) {
    // Zero entries is a valid end of the route: on arrival without enemies, an empty list starts
    // the victory.
    c.field<&KLVWaypoint::nextWaypoint>("nextWaypoint",
                                        {0, kMaxNextWaypoints, "a branch arrow is made for each next waypoint"});
    c.field<&KLVWaypoint::lookAtWaypoint>("lookAtWaypoint");
    c.field<&KLVWaypoint::enemies>("enemies",
                                   {0, kMaxWaveEntries, "each entry starts a spawn, with its effect, on arrival"});
    c.field<&KLVWaypoint::waitForEnemies>("waitForEnemies");
    c.field<&KLVWaypoint::lookAtEnemies>("lookAtEnemies");
    // The view angle reached with the aim point at the screen edge. With freeLook 20 and a screen
    // 800 wide, aiming at x 600 gives (600 - 400) / 800 * 2 * 20 = 10.
    c.field<&KLVWaypoint::freeLook>("freeLook");
    c.field<&KLVWaypoint::removeEnemiesDelay>("removeEnemiesDelay");
    c.field<&KLVWaypoint::hidingObject>("hidingObject");
    c.field<&KLVWaypoint::pickups>("pickups");
    c.field<&KLVWaypoint::moveDelay>("moveDelay");
    c.field<&KLVWaypoint::moveSpeed>("moveSpeed");
    // Added to moveSpeed once per movement step that takes time, not per second: speed 10 with 0.5
    // is 12 after four steps.
    c.field<&KLVWaypoint::moveAcceleration>("moveAcceleration");
    c.field<&KLVWaypoint::turnSpeed>("turnSpeed");
    c.field<&KLVWaypoint::startAnimation>("startAnimation");
    c.field<&KLVWaypoint::endAnimation>("endAnimation");
    c.field<&KLVWaypoint::messageScreen>("messageScreen");
    c.field<&KLVWaypoint::specialFunctions>("specialFunctions");
    c.field<&KLVWaypoint::index>("index");
    c.field<&KLVWaypoint::gizmoTime>("gizmoTime");
}

void KLVWaypoint::onCreated() {
    // A camera on a waypoint is only for looking through it in the editor.
    if (auto* camera = gameObject().getComponent<Camera>()) camera->setEnabled(false);
}

void KLVWaypoint::onSettingChanged() {
    // Switching waitForEnemies off later leaves the 0 in place, so the delay has to be entered
    // again.
    if (waitForEnemies) removeEnemiesDelay = 0;
}

void KLVWaypoint::onDebugDraw(DebugDraw& draw) {
    static constexpr Color kGreen{0, 1, 0, 1};
    static constexpr Color kRed{1, 0, 0, 1};
    static constexpr Color kBlue{0, 0, 1, 1};
    static constexpr Color kMagenta{1, 0, 1, 1};
    const Vec3 at = transform().position();

    for (const Ref<KLVWaypoint>& next : nextWaypoint) {
        if (!next) continue;
        const Vec3 to = next->transform().position();
        draw.line(at, to, kGreen);
        // A ball travels along the line to show the direction of the route.
        gizmoTime += 0.01f;
        // Back to the start of the line. At 0.01 per advance, one link takes about a hundred draws
        // to cross.
        if (gizmoTime > 1) gizmoTime = 0;
        // Interpolates from this waypoint at 0 to the next at 1: from x 0 to x 10, a gizmoTime of
        // 0.25 puts the ball at 2.5.
        draw.ball(at - (at - to) * gizmoTime, 0.3f, kRed);
    }
    // The counter is the described member, so each draw overwrites it; three entries leave it at
    // 3.
    for (index = 0; index < static_cast<int>(enemies.size()); ++index) {
        const auto& enemy = enemies[static_cast<std::size_t>(index)].enemy;
        if (enemy) draw.line(at, enemy->transform().position(), kRed);
    }
    for (const Ref<KLVPickup>& pickup : pickups)
        if (pickup) draw.line(at, pickup->transform().position(), kBlue);
    if (hidingObject) draw.line(at, hidingObject->transform().position(), kMagenta);
}

}  // namespace Kelvane
