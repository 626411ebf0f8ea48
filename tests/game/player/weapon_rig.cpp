/*
 * Builds the level that the weapon tests play in and reports what it shows and sounds. The
 * constructor adds the interface pictures, the main camera and the tagged sound source. A test
 * then makes templates with weapon(), hands them to the player with arm() and calls start(). The
 * templates share the two clips registered on the ammo icon, so iconPlays() can ask for them by
 * name. plays() counts in the audio backend's record, which grows until clearPlays() empties it.
 */
#include "tests/game/player/weapon_rig.h"

#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane::Testing {

using namespace Engine;

// The pictures catch no pointer, so touches and clicks reach the game.
WeaponRig::WeaponRig(Screen screen) : LevelRig(screen) {
    controller->startDelay = 0;
    interface = &game.playerInterface(addGameCanvas());

    reloadClip = game.clip("AmmoReload");
    shootClip = game.clip("AmmoShoot");
    ammoGrid = &game.uiPath(*interface, "AmmoGrid");
    ammoGrid->gameObject().addComponent<GridLayoutGroup>();
    Transform& icon = game.uiPath(*ammoGrid, "Ammo/AmmoIcon");
    icon.gameObject().addComponent<Image>().setRaycastTarget(false);
    auto& iconPlayer = icon.gameObject().addComponent<Animation>();
    // The icon has to rest until a weapon asks for a clip; otherwise iconPlays() could report one
    // that no weapon started.
    iconPlayer.setPlayAutomatically(false);
    iconPlayer.addClip(reloadClip);
    iconPlayer.addClip(shootClip);

    crosshair = interface->find("Crosshair");
    crosshair->gameObject().addComponent<Image>().setRaycastTarget(false);
    game.animation(crosshair->gameObject(), {"CrosshairShoot"});
    for (const char* path : {"InventoryWeapons/Icon", "Player2InventoryWeapons/Icon"})
        game.uiPath(*interface, path).gameObject().addComponent<Image>().setRaycastTarget(false);

    GameObject& eye = game.object("Camera");
    eye.setTag("MainCamera");
    camera = &eye.addComponent<Camera>();

    GameObject& soundObject = game.object("Sound");
    soundObject.setTag("Sound");
    sound = &soundObject.addComponent<AudioSource>();
}

KLVWeapon& WeaponRig::weapon(std::string name, int ammo, int iconWidth, int iconHeight) {
    KLVWeapon& w = game.prefab(std::move(name)).addComponent<KLVWeapon>();
    w.ammo = ammo;
    w.ammoIcon = Sprite::create(iconWidth, iconHeight);
    w.crosshair = Sprite::create(8, 8);
    w.ammoReloadAnimation = reloadClip;
    w.ammoShootAnimation = shootClip;
    w.soundReload = AudioClip::tone(440, 0.1);
    w.soundShoot = AudioClip::tone(660, 0.1);
    w.soundEmpty = AudioClip::tone(220, 0.1);
    return w;
}

void WeaponRig::arm(std::initializer_list<KLVWeapon*> slots) {
    // Appends to the slots already there, so a test can call this repeatedly and mix in empty
    // slots between the calls.
    for (KLVWeapon* w : slots) player->weapons.emplace_back(w);
}

void WeaponRig::start() {
    game.start();
    game.step();
}

int WeaponRig::plays(const AssetRef<AudioClip>& clip) {
    int n = 0;
    // The comparison counts as 1 for a play of this clip and 0 for another one.
    for (const auto& play : game.runtime().audioBackend().plays()) n += play.start.clip == clip;
    return n;
}

void WeaponRig::clearPlays() { game.runtime().audioBackend().clearPlays(); }

int WeaponRig::activeAmmoSlots() const {
    int n = 0;
    // Counts the active children, since the grid may also hold switched-off slots.
    for (Transform* child : ammoGrid->children()) n += child->gameObject().activeSelf();
    return n;
}

bool WeaponRig::reloadButtonShown() const { return player->reloadObject->gameObject().activeSelf(); }

bool WeaponRig::iconPlays(int index, std::string_view clip) const {
    return isPlaying(*ammoSlot(index).find("AmmoIcon"), clip);
}

}  // namespace Kelvane::Testing
