#include "app/autoplay.h"

#include <limits>

#include "app/report.h"
#include "app/view.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint_arrow.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"
#include "game/targets/pickup.h"

namespace Kelvane::App {

using namespace Engine;

namespace {

struct Target {
    Vec2 screen;
    float distance;
};

void consider(const World& world, const GameObject& object, Vec3 eye, std::optional<Target>& best) {
    Vec3 point = aimPointOf(object);
    auto screen = screenPointInView(world, point);
    if (!screen) return;
    float d = glm::length(point - eye);
    if (!best || d < best->distance) best = Target{*screen, d};
}

std::optional<Target> nearestTarget(const World& world) {
    auto eye = cameraPosition(world);
    if (!eye) return std::nullopt;
    std::optional<Target> best;
    for (KLVDestroyable* d : world.findObjectsOfType<KLVDestroyable>())
        if (d->enabled() && !d->isDead && d->health > 0) consider(world, d->gameObject(), *eye, best);
    for (KLVPickup* p : world.findObjectsOfType<KLVPickup>())
        if (p->enabled() && !p->isPickedup) consider(world, p->gameObject(), *eye, best);
    return best;
}

}  // namespace

void Autoplay::tap(std::vector<InputEvent>& out, const std::string& button, bool& heldLastFrame, bool want) {
    // A click is a press in one frame and a release in the next.
    if (heldLastFrame) {
        out.push_back(InputEvent::namedRelease(Name(button)));
        heldLastFrame = false;
    } else if (want) {
        out.push_back(InputEvent::namedPress(Name(button)));
        heldLastFrame = true;
    }
}

std::optional<Vec2> Autoplay::arrowToAim() const {
    // The first arrow on offer (scene order) when it shows; else the nearest
    // one that shows; else none, and the branch waits.
    std::vector<KLVWaypointArrow*> arrows;
    for (KLVWaypointArrow* a : world_->findObjectsOfType<KLVWaypointArrow>())
        if (!a->isPickedup) arrows.push_back(a);
    if (arrows.empty()) return std::nullopt;
    if (auto screen = screenPointInView(*world_, aimPointOf(arrows.front()->gameObject()))) return screen;
    auto eye = cameraPosition(*world_);
    if (!eye) return std::nullopt;
    std::optional<Target> best;
    for (KLVWaypointArrow* a : arrows) consider(*world_, a->gameObject(), *eye, best);
    if (!best) return std::nullopt;
    return best->screen;
}

bool Autoplay::chooseArrow(KLVPlayer& player, double now, std::vector<InputEvent>& out) {
    bool offered = false;
    for (KLVWaypointArrow* a : world_->findObjectsOfType<KLVWaypointArrow>())
        if (!a->isPickedup) { offered = true; break; }
    if (!offered) {
        arrowSeenAt_ = -1;
        return false;
    }
    if (arrowSeenAt_ < 0) arrowSeenAt_ = now;
    tap(out, player.reloadButton, reloadHeld_, false);

    auto screen = arrowToAim();
    if (!screen) {
        // Nothing to aim at: let go of the trigger and wait.
        if (shootHeld_) tap(out, player.shootButton, shootHeld_, false);
        return true;
    }
    aim_ = *screen;
    out.push_back(InputEvent::mouseMove(*screen));
    // After a moment on show, hold the shoot button on the arrow: the game's
    // pick-up ray then chooses it. The button stays down until it is chosen.
    if (now - arrowSeenAt_ >= kArrowDelay) {
        if (!shootHeld_) {
            out.push_back(InputEvent::namedPress(Name(player.shootButton)));
            shootHeld_ = true;
        }
    } else if (shootHeld_) {
        tap(out, player.shootButton, shootHeld_, false);
    }
    return true;
}

void Autoplay::poll(const InputFrame& frame, std::vector<InputEvent>& out) {
    aim_.reset();
    if (!world_) return;
    KLVGameController* controller = findController(*world_);
    KLVPlayer* player = controller ? controller->playerObject.get() : nullptr;
    if (!controller || !player || controller->isGameOver || player->isDead || controller->isPaused) {
        tap(out, player ? player->shootButton : "Fire1", shootHeld_, false);
        tap(out, player ? player->reloadButton : "Fire2", reloadHeld_, false);
        return;
    }
    if (chooseArrow(*player, frame.time, out)) return;

    KLVWeapon* weapon = nullptr;
    if (player->weaponIndex >= 0 && static_cast<std::size_t>(player->weaponIndex) < player->weapons.size())
        weapon = player->weapons[static_cast<std::size_t>(player->weaponIndex)].get();
    bool empty = weapon && weapon->ammoCount < 1;

    auto target = nearestTarget(*world_);
    if (target) {
        aim_ = target->screen;
        out.push_back(InputEvent::mouseMove(target->screen));
    }
    bool ready = weapon && !empty && weapon->fireRateCount >= weapon->fireRate;
    tap(out, player->shootButton, shootHeld_, target && ready && !reloadHeld_);
    tap(out, player->reloadButton, reloadHeld_, empty && !shootHeld_);
}

}  // namespace Kelvane::App
