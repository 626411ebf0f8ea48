// Shooting: one pull of the trigger. The fire-rate gate, the magazine, one
// ray per pellet from the main camera through the aim point, the messages to
// what a pellet hits (or the launch of a projectile), the accuracy counters,
// the recoil kick, the icons' animations and the sounds. Also the frame-loop
// steps that count the fire-rate timers and test the triggers.
#include <algorithm>

#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"
#include "game/player/weapon.h"
#include "game/targets/projectile.h"
#include "game/targets/strike.h"

namespace Kelvane {

using namespace Engine;

namespace {

// How far a projectile weapon looks for the point its projectiles fly at.
constexpr float kProjectileReach = 10000;

struct Shot {
    KLVGameController& controller;
    KLVPlayer& player;
    KLVWeapon& weapon;
    World& world;
};

// The projectile does its own damage and counts its own hit.
void launch(const Shot& shot, const Ray& ray, const RaycastHit& hit) {
    KLVProjectile& projectile = shot.world.instantiate(*shot.weapon.projectile, ray.origin, kIdentity);
    Transform& placement = projectile.transform();
    if (shot.player.weaponMuzzle) placement.setPosition(shot.player.weaponMuzzle->position());
    projectile.damage = Math::roundToEven(shot.weapon.damage);
    projectile.hitArea = shot.weapon.hitRange;
    projectile.currentTarget.reset(&hit.collider->transform());
    placement.lookAt(hit.point);
    projectile.shotByPlayer.reset(&shot.player);
}

// One pellet; true when it struck a damage area.
bool firePellet(const Shot& shot, const Camera& camera, PhysicsWorld& physics) {
    Ray ray = camera.screenPointToRay(shot.player.aimPosition);
    const float spread = shot.weapon.shotSpread;
    const float dy = shot.world.random().range(-spread, spread);
    const float dz = shot.world.random().range(-spread, spread);
    ray.direction = glm::normalize(ray.direction + Vec3{0, dy, dz});  // world axes, not the camera's

    const float reach = shot.weapon.projectile ? kProjectileReach : shot.weapon.hitRange;
    const std::optional<RaycastHit> hit = physics.raycast(ray, reach);
    if (!hit) return false;
    if (shot.weapon.projectile) {
        launch(shot, ray, *hit);
        return false;
    }
    return strikeCollider(shot.world, *hit, &shot.player, shot.weapon.damage);
}

// The spent round's icon plays the weapon's shoot clip; a weapon without one
// hides that icon instead, so its magazine still goes down on screen.
void showSpentAmmoIcon(const Shot& shot) {
    if (!shot.controller.gameCanvas || !shot.player.ammoGrid) return;
    if (shot.weapon.ammoShootAnimation) {
        playAmmoIconClip(*shot.player.ammoGrid, shot.weapon.ammoCount, *shot.weapon.ammoShootAnimation);
    } else if (Transform* cell = shot.player.ammoGrid->transform().child(shot.weapon.ammoCount)) {
        cell->gameObject().setActive(false);
    }
}

void pulseCrosshair(const Shot& shot) {
    if (!shot.player.crosshair) return;
    GameObject& crosshair = shot.player.crosshair->gameObject();
    auto* animation = crosshair.getComponent<Animation>();
    if (!animation) return;
    if (shot.controller.isMobile) {
        if (auto* image = crosshair.getComponent<Image>()) image->setEnabled(true);  // shows where the shot went
    }
    animation->stop();
    animation->play();
}

void kickRecoil(const Shot& shot) {
    if (!shot.controller.gameCanvas) return;
    const Vec3 scale = shot.controller.gameCanvas->localScale();
    const Vec2 recoil = shot.weapon.recoil;
    const float kx = shot.world.random().range(-recoil.x * scale.x, recoil.x * scale.x);
    shot.player.currentRecoil += Vec3{kx, recoil.y * scale.y, 0};
}

void fire(const Shot& shot) {
    --shot.weapon.ammoCount;
    shot.player.shotCount += 1;  // once per shot, whatever the pellets
    showSpentAmmoIcon(shot);
    pulseCrosshair(shot);

    bool hit = false;
    const Camera* camera = Camera::main(shot.world);
    PhysicsWorld* physics = PhysicsWorld::of(shot.world);
    if (camera && physics) {
        // Kept to the authored limit when code set a larger count.
        const int pellets = std::min(shot.weapon.pelletsPerShot, KLVWeapon::kMaxPelletsPerShot);
        for (int pellet = 0; pellet < pellets; ++pellet) hit |= firePellet(shot, *camera, *physics);
    }
    if (hit) shot.player.hitCount += 1;

    kickRecoil(shot);
    playWeaponSound(shot.controller.soundSource.get(), shot.weapon.soundShoot);
}

void showEmptyMagazine(const Shot& shot) {
    if (shot.controller.gameCanvas && shot.player.reloadObject) shot.player.reloadObject->gameObject().setActive(true);
    playWeaponSound(shot.controller.soundSource.get(), shot.weapon.soundEmpty);
}

}  // namespace

void KLVGameController::Shoot(KLVPlayer* player) {
    if (!player || player->isDead) return;
    KLVWeapon* weapon = player->currentWeapon();
    if (!weapon) return;
    if (weapon->fireRateCount < weapon->fireRate) return;
    weapon->fireRateCount = 0;  // the gate closes whether or not a shot is fired

    const Shot shot{*this, *player, *weapon, world()};
    if (weapon->ammoCount > 0) fire(shot);
    if (weapon->ammoCount <= 0) showEmptyMagazine(shot);
}

namespace {

void countFireRate(KLVGameController& controller, KLVPlayer* player) {
    KLVWeapon* weapon = player ? player->currentWeapon() : nullptr;
    if (!weapon) return;
    if (weapon->fireRateCount < weapon->fireRate) {
        weapon->fireRateCount += controller.world().time().deltaTime();
        return;
    }
    // On a phone the crosshair shows from a shot until the weapon is ready.
    if (!controller.isMobile || !player->crosshair) return;
    auto* image = player->crosshair->gameObject().getComponent<Image>();
    if (image && image->enabled()) image->setEnabled(false);
}

}  // namespace

// Frame-loop step: the selected weapons' fire-rate timers.
void KLVGameController::countFireRates() {
    countFireRate(*this, playerObject.get());
    if (player2Object) countFireRate(*this, player2Object.get());
}

// Frame-loop step: the trigger test of each player served (a shot, or a
// reload of an empty magazine).
void KLVGameController::serveTriggers() {
    const Input* input = world().service<Input>();
    KLVPlayer* first = playerObject.get();
    if (!input || !first || playerOneHiding()) return;

    auto triggerTest = [&](KLVPlayer& player, const std::string& shootButton, const std::string& reloadButton) {
        if (KLVWeapon* weapon = player.currentWeapon()) {
            const bool pulled = weapon->autoFire ? input->buttonHeld(shootButton) : input->buttonPressed(shootButton);
            if (pulled) {
                Shoot(&player);
            } else if (weapon->ammoCount < 1 && input->buttonPressed(reloadButton)) {
                player.Reload(true);
            }
        }
        // Holding the shoot button picks up, whatever the weapon's state.
        if (input->buttonHeld(shootButton)) PickUpItem(&player);
    };

    KLVPlayer* second = player2Object.get();
    if (isMobile && second && !second->isDead) {
        // One trigger for both; the half of the screen touched picks the player.
        const bool rightHalf = input->pointerPosition().x > 0.5f * static_cast<float>(world().screen().width);
        triggerTest(rightHalf ? *second : *first, first->shootButton, first->reloadButton);
        return;
    }
    triggerTest(*first, first->shootButton, first->reloadButton);
    if (!isMobile && second) triggerTest(*second, second->shootButton, second->reloadButton);
}

}  // namespace Kelvane
