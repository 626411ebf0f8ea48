/*
 * Sets a player up at start, then applies changes of health and score and carries out its death.
 * onStart looks up references the scene left unset, loads the weapons and builds the health icons.
 * From then on ChangeHealth clamps the health, plays the icon clips and calls Die at 0, which ends
 * differently for the second player. Interface parts may stay null, so they are tested before use.
 * The members weaponIndex and index also serve as loop counters here.
 */
#include "game/player/player.h"

#include <algorithm>
#include <string>

#include "engine/animation/animation.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_controller.h"
#include "game/player/weapon.h"
#include "game/targets/hittable.h"
#include "game/targets/pickup.h"
#include "game/types/saturating.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVPlayer)

void KLVPlayer::describe(ClassBuilder<KLVPlayer>& c) {
    c.field<&KLVPlayer::gameController>("gameController");
    // The lower bound of 1 matters beyond the icons: onStart takes this value as the maximum, and
    // ChangeHealth reads a maximum of 0 as not recorded yet.
    c.field<&KLVPlayer::health>(
        "health", {1, kMaxHealth, "a player starts with some health, and one health icon is made per point"});
    c.field<&KLVPlayer::healthMax>("healthMax");
    c.field<&KLVPlayer::score>("score");
    c.field<&KLVPlayer::scoreText>("scoreText");
    c.field<&KLVPlayer::isDead>("isDead");
    c.field<&KLVPlayer::playerHead>("playerHead");
    c.field<&KLVPlayer::playerInterface>("playerInterface");
    c.field<&KLVPlayer::crosshair>("crosshair");
    c.field<&KLVPlayer::healthGrid>("healthGrid");
    c.field<&KLVPlayer::deadMessage>("deadMessage");
    c.field<&KLVPlayer::ammoGrid>("ammoGrid");
    c.field<&KLVPlayer::reloadObject>("reloadObject");
    c.field<&KLVPlayer::crosshairSpeed>("crosshairSpeed");
    c.field<&KLVPlayer::shootButton>("shootButton");
    c.field<&KLVPlayer::reloadButton>("reloadButton");
    c.field<&KLVPlayer::hideButton>("hideButton");
    c.field<&KLVPlayer::useItemButton>("useItemButton");
    c.field<&KLVPlayer::nextItemButton>("nextItemButton");
    c.field<&KLVPlayer::nextWeaponButton>("nextWeaponButton");
    c.field<&KLVPlayer::usingMouse>("usingMouse");
    c.field<&KLVPlayer::aimPosition>("aimPosition");
    c.field<&KLVPlayer::freeLookDirection>("freeLookDirection");
    c.field<&KLVPlayer::currentRecoil>("currentRecoil");
    c.field<&KLVPlayer::hurtTime>("hurtTime");
    c.field<&KLVPlayer::hurtTimeCount>("hurtTimeCount");
    c.field<&KLVPlayer::soundHurt>("soundHurt");
    c.field<&KLVPlayer::soundHit>("soundHit");
    c.field<&KLVPlayer::autoHide>("autoHide");
    c.field<&KLVPlayer::hidingObject>("hidingObject");
    c.field<&KLVPlayer::weapons>(
        "weapons", {0, kMaxWeaponSlots, "each slot's weapon is copied for the player; switching goes through them"});
    c.field<&KLVPlayer::weaponIndex>("weaponIndex");
    c.field<&KLVPlayer::weaponMuzzle>("weaponMuzzle");
    c.field<&KLVPlayer::items>("items", {0, kMaxItemSlots, "picking up and choosing an item go through the slots"});
    c.field<&KLVPlayer::itemIndex>("itemIndex");
    c.field<&KLVPlayer::hitCount>("hitCount");
    c.field<&KLVPlayer::shotCount>("shotCount");
    c.field<&KLVPlayer::index>("index");
    c.field<&KLVPlayer::ammoIndex>("ammoIndex");
    c.handler<&KLVPlayer::SetHealth>("SetHealth");
    c.handler<&KLVPlayer::ChangeHealth>("ChangeHealth");
    c.handler<&KLVPlayer::ChangeScore>("ChangeScore");
    c.handler<&KLVPlayer::Die>("Die");
    c.handler<&KLVPlayer::SetWeapon>("SetWeapon");
    c.handler<&KLVPlayer::Reload>("Reload");
    c.handler<&KLVPlayer::NextWeapon>("NextWeapon");
    c.handler<&KLVPlayer::PickupWeapon>("PickupWeapon");
    c.handler<&KLVPlayer::NextItem>("NextItem");
    c.handler<&KLVPlayer::UseItem>("UseItem");
}

namespace {

const Name kHealthGain("HealthGain");
const Name kHealthLose("HealthLose");
const Name kGameOver("GameOver");
constexpr float kGameOverDelay = 2;

// The UI rectangle of a child by name or path, or null.
RectTransform* rectAt(const Ref<RectTransform>& under, std::string_view path) {
    if (!under) return nullptr;
    Transform* child = under->transform().find(path);
    return child ? child->gameObject().getComponent<RectTransform>() : nullptr;
}

// A reference set in the scene wins over the lookup. When the child is missing the field stays
// null, and that part of the interface is skipped.
void takeIfUnset(Ref<RectTransform>& field, const Ref<RectTransform>& under, std::string_view path) {
    if (!field) field = rectAt(under, path);
}

}  // namespace

KLVWeapon* KLVPlayer::currentWeapon() const {
    // The index can lie past the end: fillWeapons leaves it at weapons.size(), and it stays there
    // when there is no default weapon.
    if (weaponIndex < 0 || weaponIndex >= static_cast<int>(weapons.size())) return nullptr;
    return weapons[static_cast<std::size_t>(weaponIndex)].get();
}

// The hurt window starts out running, so a loss within the first hurtTime seconds lowers the
// health without playing an icon clip.
void KLVPlayer::onCreated() { hurtTimeCount = hurtTime; }

// The order matters. The controller leads to the canvas, and the canvas to the interface under
// which the other parts are looked up. The reload button and ammunition grid must be bound before
// the default weapon is selected, because SetWeapon and Reload update them. The maximum must be
// recorded before the health grid is bound, because it sets the number of icons.
void KLVPlayer::onStart() {
    if (!gameController) gameController = world().findObjectOfType<KLVGameController>();
    bindInterface();
    fillWeapons();
    bindReloadButton();
    takeIfUnset(ammoGrid, playerInterface, "AmmoGrid");
    selectDefaultWeapon();
    // itemIndex starts at -1 by default, so this search begins at slot 0.
    NextItem();
    recordHealthMax();
    bindHealthGrid();
    bindDeadMessage();
}

void KLVPlayer::onUpdate() {
    // The last step may carry the count a little below 0, so readers test for <= 0 rather than for
    // exactly 0.
    if (hurtTimeCount > 0) hurtTimeCount -= world().time().deltaTime();
}

void KLVPlayer::bindInterface() {
    if (!playerInterface && gameController && gameController->gameCanvas) {
        if (Transform* root = gameController->gameCanvas->find("PlayerInterface"))
            playerInterface = root->gameObject().getComponent<RectTransform>();
    }
    takeIfUnset(crosshair, playerInterface, "Crosshair");
}

// NextWeapon passes over a later slot whose ammoCount is 0, so each slot is filled here, before
// any switching. The loop runs on the member weaponIndex and leaves it past the last slot;
// selectDefaultWeapon sets it back to 0.
void KLVPlayer::fillWeapons() {
    for (weaponIndex = 0; weaponIndex < static_cast<int>(weapons.size()); ++weaponIndex) {
        if (KLVWeapon* weapon = weapons[static_cast<std::size_t>(weaponIndex)].get()) weapon->ammoCount = weapon->ammo;
    }
}

void KLVPlayer::bindReloadButton() {
    if (!reloadObject && playerInterface) {
        if (Transform* button = playerInterface->transform().find("ButtonReload"))
            reloadObject = button->gameObject().getComponent<Button>();
    }
    if (!reloadObject) return;
    // The listener keeps a Ref and tests it on each click, rather than relying on a bare this
    // pointer.
    reloadObject->addListener([self = Ref<KLVPlayer>(this)] {
        if (self) self->Reload(true);
    });
}

void KLVPlayer::selectDefaultWeapon() {
    if (!weapons.empty() && weapons.front()) {
        weaponIndex = 0;
        // SetWeapon comes first: it puts the player's own copy in the slot, and Reload then fills
        // that copy and hides the reload button.
        SetWeapon(0);
        Reload(true);
        return;
    }
    world().log().warning(
        "No default weapon assigned. Please assign at least one weapon in the weapons list or you won't be able "
        "to shoot");
}

void KLVPlayer::bindHealthGrid() {
    takeIfUnset(healthGrid, playerInterface, "HealthGrid");
    if (healthGrid) SetHealth();
}

void KLVPlayer::bindDeadMessage() {
    // A message assigned in the scene keeps its active state; only one found by name is hidden
    // here.
    if (deadMessage) return;
    if (RectTransform* message = rectAt(playerInterface, "DeadMessage")) {
        deadMessage = message;
        message->gameObject().setActive(false);
    }
}

// Expects a grid holding just the one authored icon, since icons already present are not counted.
void KLVPlayer::SetHealth() {
    if (!healthGrid) return;
    Transform& grid = healthGrid->transform();
    Transform* icon = grid.find("Health");
    if (!icon) return;
    // Kept to the authored limit when code set a larger maximum.
    const int icons = std::min(healthMax, kMaxHealth);
    // Starts at 1 because the authored icon is the first: a maximum of 10 makes 9 copies.
    for (int i = 1; i < icons; ++i) {
        GameObject& copy = world().instantiate(icon->gameObject(), &grid);
        copy.transform().setPosition(icon->position());
        copy.transform().setLocalScale(icon->localScale());
    }
}

void KLVPlayer::playHealthIcon(int iconIndex, Name clip) {
    // Child i of the grid stands for health point i + 1. Indices without an icon are ignored,
    // which covers a maximum above kMaxHealth.
    if (!healthGrid || iconIndex < 0 || iconIndex >= healthGrid->transform().childCount()) return;
    Transform* icon = healthGrid->transform().child(iconIndex)->find("HealthIcon");
    if (!icon) return;
    if (auto* animation = icon->gameObject().getComponent<Animation>()) animation->play(clip.str());
}

// The authored health is the maximum. A health change that comes before the
// set-up (a call of the first waypoint's scene) records it first, so the
// change counts against the authored maximum instead of a maximum of 0.
void KLVPlayer::recordHealthMax() {
    // Without this guard, an early ChangeHealth(-3) on 10 health would make onStart record a
    // maximum of 7.
    if (healthMaxRecorded_) return;
    healthMaxRecorded_ = true;
    healthMax = health;
}

void KLVPlayer::ChangeHealth(int changeValue) {
    if (healthMax == 0) recordHealthMax();
    const int before = health;
    const int most = healthMax;
    // Summed wide: an authored "heal everything" of the largest integer must
    // not wrap around to a kill.
    const long long after = static_cast<long long>(before) + changeValue;
    if (changeValue > 0 && before < most) {
        // Only the points really gained play: from 8 of 10, a change of +5 plays icons 8 and 9,
        // and health ends at 10.
        for (index = before; index < after && index < most; ++index) playHealthIcon(index, kHealthGain);
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    health = Types::clampToInt(std::clamp<long long>(after, 0, std::max(most, 0)));
    // The window holds back only the clip; the loss itself has already been applied. Dropping from
    // 10 to 7 plays icon 7.
    if (changeValue < 0 && hurtTimeCount <= 0) {
        hurtTimeCount = hurtTime;
        playHealthIcon(health, kHealthLose);
    }
    if (health <= 0) Die();
}

void KLVPlayer::ChangeScore(int changeValue) {
    score = Types::saturatingAdd(score, changeValue);
    if (!scoreText) return;
    scoreText->setText(std::to_string(score));
    // The display pulses on every change, a change by 0 too.
    if (auto* animation = scoreText->gameObject().getComponent<Animation>()) {
        animation->stop();
        animation->play();
    }
}

void KLVPlayer::Die() {
    // ChangeHealth calls this on every change that leaves health at 0, so the flag makes the death
    // happen once.
    if (isDead) return;
    isDead = true;
    if (gameController && gameController->player2Object == this) {
        dieAsSecondPlayer();
    } else {
        dieAsFirstPlayer();
    }
}

void KLVPlayer::dieAsSecondPlayer() {
    // Play goes on with the first player alone.
    if (deadMessage) {
        deadMessage->gameObject().setActive(true);
        // The message has to leave the interface before that is switched off below, or it would be
        // hidden along with it.
        if (playerInterface) deadMessage->transform().setParent(playerInterface->transform().parent(), true);
    }
    if (playerInterface) playerInterface->gameObject().setActive(false);
}

void KLVPlayer::dieAsFirstPlayer() {
    GameObject& self = gameObject();
    const Vec3 at = transform().position();
    if (auto* body = self.getComponent<RigidBody>()) {
        // A kinematic body does not respond to forces, so this must come before the push.
        body->setKinematic(false);
        body->addExplosionForce(100, at + Vec3{0, 0, 1}, 1, 1);
    }
    if (auto* collider = self.getComponent<Collider>()) collider->setEnabled(true);
    if (auto* animation = self.getComponent<Animation>()) animation->stop();
    // Without a controller the body still falls, but no canvas is hidden and no game over is sent.
    if (!gameController) return;
    if (gameController->gameCanvas) gameController->gameCanvas->gameObject().setActive(false);
    gameController->gameObject().sendMessage(kGameOver, MessageArg::of(kGameOverDelay), SendMode::RequireReceiver);
}

}  // namespace Kelvane
