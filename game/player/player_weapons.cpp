// The weapon operations of a player: selecting a slot and showing its
// ammunition, reloading, cycling to the next usable weapon, weapon pickups.
#include <algorithm>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"
#include "game/player/weapon.h"

namespace Kelvane {

using namespace Engine;

namespace {

void setImageSprite(Transform* target, const AssetRef<Sprite>& sprite) {
    if (!target) return;
    if (auto* image = target->gameObject().getComponent<Image>()) image->setSprite(sprite);
}

void setCellActive(const RectTransform& grid, int cell, bool active) {
    if (Transform* slot = grid.transform().child(cell)) slot->gameObject().setActive(active);
}

// Every slot of the grid off, then the first `ammo` on with the weapon's icon;
// missing slots are cloned from "Ammo" (in its state at that moment) and are
// never destroyed later.
void showAmmoSlots(KLVPlayer& player, const KLVWeapon& weapon) {
    Transform& grid = player.ammoGrid->transform();
    for (player.ammoIndex = 0; player.ammoIndex < grid.childCount(); ++player.ammoIndex)
        grid.child(player.ammoIndex)->gameObject().setActive(false);

    if (weapon.ammoIcon) {
        if (auto* layout = grid.gameObject().getComponent<GridLayoutGroup>())
            layout->setCellSize({static_cast<float>(weapon.ammoIcon->textureWidth()),
                                 static_cast<float>(weapon.ammoIcon->textureHeight())});
    }

    // Kept to the authored limit when code set a larger magazine.
    const int slots = std::min(weapon.ammo, KLVWeapon::kMaxAmmo);
    for (player.ammoIndex = 0; player.ammoIndex < slots; ++player.ammoIndex) {
        if (player.ammoIndex < grid.childCount()) {
            Transform& cell = *grid.child(player.ammoIndex);
            cell.gameObject().setActive(true);
            setImageSprite(cell.find("AmmoIcon"), weapon.ammoIcon);
            continue;
        }
        Transform* original = grid.find("Ammo");
        if (!original) break;
        GameObject& extra = player.world().instantiate(original->gameObject(), &grid);
        extra.transform().setPosition(original->position());
        extra.transform().setLocalScale(original->localScale());
    }
}

}  // namespace

void KLVPlayer::SetWeapon(int weaponNumber) {
    if (weaponNumber < 0 || weaponNumber >= static_cast<int>(weapons.size())) return;
    auto& slot = weapons[static_cast<std::size_t>(weaponNumber)];
    if (!slot) return;
    weaponIndex = weaponNumber;

    if (!slot->isCopy()) {
        const Transform& placement = slot->transform();
        KLVWeapon& copy = world().instantiate(*slot, placement.position(), placement.rotation());
        copy.ammoCount = copy.ammo;
        slot.reset(&copy);
    }
    KLVWeapon& weapon = *slot;
    weapon.fireRateCount = 0;

    if (crosshair) setImageSprite(&crosshair->transform(), weapon.crosshair);
    if (ammoGrid) showAmmoSlots(*this, weapon);
    if (playerInterface) {
        setImageSprite(playerInterface->transform().find("InventoryWeapons/Icon"), weapon.ammoIcon);
        setImageSprite(playerInterface->transform().find("Player2InventoryWeapons/Icon"), weapon.ammoIcon);
    }
}

void KLVPlayer::Reload(bool refillAmmo) {
    KLVWeapon* weapon = currentWeapon();
    if (!weapon) return;
    if (weaponIndex != 0 && weapon->ammoCount <= 0) {
        NextWeapon();  // an empty special weapon is put away, never refilled
        return;
    }
    if (refillAmmo) weapon->ammoCount = weapon->ammo;

    KLVGameController* controller = gameController.get();
    if (reloadObject) {
        bool showButton = weaponIndex == 0 && weapon->ammoCount <= 0 && controller && controller->gameCanvas;
        reloadObject->gameObject().setActive(showButton);
    }

    if (ammoGrid) {
        for (int cell = 0; cell < weapon->ammo; ++cell) {
            // A filled round shows again: through the reload clip, or at
            // once for a weapon without one (its spent icons were hidden).
            setCellActive(*ammoGrid, cell, cell < weapon->ammoCount);
            if (cell < weapon->ammoCount && weapon->ammoReloadAnimation)
                playAmmoIconClip(*ammoGrid, cell, *weapon->ammoReloadAnimation);
        }
    }

    if (controller) playWeaponSound(controller->soundSource.get(), weapon->soundReload);
}

void KLVPlayer::NextWeapon() {
    if (weapons.empty() || !weapons[0]) return;  // no default weapon: nothing to switch
    const int slots = static_cast<int>(weapons.size());
    const int old = weaponIndex;
    weaponIndex = old + 1 < slots ? old + 1 : 0;
    // Upward only: past the last slot the choice falls back to slot 0, which
    // is always eligible, even empty.
    while (weaponIndex < slots) {
        const KLVWeapon* weapon = weapons[static_cast<std::size_t>(weaponIndex)].get();
        if (weapon && (weapon->ammoCount > 0 || weaponIndex == 0)) break;
        ++weaponIndex;
    }
    if (weaponIndex >= slots) weaponIndex = 0;

    if (weaponIndex != old) {
        SetWeapon(weaponIndex);
        Reload(false);
    }
}

void KLVPlayer::PickupWeapon(KLVWeapon* weapon) {
    if (!weapon) return;
    for (index = 0; index < static_cast<int>(weapons.size()); ++index) {
        KLVWeapon* slot = weapons[static_cast<std::size_t>(index)].get();
        if (!slot || slot->ammoIcon != weapon->ammoIcon) continue;
        slot->ammoCount = slot->ammo;
        SetWeapon(index);
        Reload(true);
        return;
    }
}

// Frame-loop step: the next-weapon button of each player, and the scroll
// wheel for the first player.
void KLVGameController::switchWeapons() {
    static constexpr std::string_view kScrollWheel = "Mouse ScrollWheel";
    auto* input = world().service<Input>();
    if (!input) return;
    if (KLVPlayer* first = playerObject.get()) {
        if (input->buttonPressed(first->nextWeaponButton) || input->axisRaw(kScrollWheel) != 0) first->NextWeapon();
    }
    if (KLVPlayer* second = player2Object.get()) {
        if (input->buttonPressed(second->nextWeaponButton)) second->NextWeapon();
    }
}

}  // namespace Kelvane
