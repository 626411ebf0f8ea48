/*
 * Ties a weapon's settings to the names they are authored under, tells a clone from its template,
 * and gives a weapon its sound and its ammunition icon animation. A clone is known by "(Clone)"
 * anywhere in its object's name, so renaming the object can change the answer. The two free
 * functions keep no state of their own: they work on the audio source or icon grid passed in and
 * do nothing when a piece is missing.
 */
#include "game/player/weapon.h"

#include "engine/animation/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/sprite.h"
#include "game/targets/projectile.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVWeapon)

bool KLVWeapon::isCopy() const { return gameObject().name().find("(Clone)") != std::string::npos; }

void KLVWeapon::describe(ClassBuilder<KLVWeapon>& c) {
    // The braces after ammo and pelletsPerShot hold the lowest value, the highest value and the
    // reason for the limits. ammoCount has no such limits here, so the bound on ammo does not hold
    // it.
    c.field<&KLVWeapon::projectile>("projectile")
        .field<&KLVWeapon::hitRange>("hitRange")
        .field<&KLVWeapon::damage>("damage")
        .field<&KLVWeapon::recoil>("recoil")
        .field<&KLVWeapon::ammo>("ammo", {1, kMaxAmmo,
                                          "a magazine holds at least one round, and one ammunition "
                                          "icon is made per round"})
        .field<&KLVWeapon::ammoCount>("ammoCount")
        .field<&KLVWeapon::autoFire>("autoFire")
        .field<&KLVWeapon::fireRate>("fireRate")
        .field<&KLVWeapon::fireRateCount>("fireRateCount")
        .field<&KLVWeapon::pelletsPerShot>(
            "pelletsPerShot",
            {1, kMaxPelletsPerShot, "a shot fires at least one pellet, and one ray is cast per pellet"})
        .field<&KLVWeapon::shotSpread>("shotSpread")
        .field<&KLVWeapon::ammoIcon>("ammoIcon")
        .field<&KLVWeapon::ammoShootAnimation>("ammoShootAnimation")
        .field<&KLVWeapon::ammoReloadAnimation>("ammoReloadAnimation")
        .field<&KLVWeapon::soundShoot>("soundShoot")
        .field<&KLVWeapon::soundEmpty>("soundEmpty")
        .field<&KLVWeapon::soundReload>("soundReload")
        .field<&KLVWeapon::crosshair>("crosshair");
}

}  // namespace Kelvane

#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane {

using namespace Engine;

void playWeaponSound(AudioSource* source, const AssetRef<AudioClip>& clip) {
    if (!source || !clip) return;
    // Set before the clip starts and left on the source afterwards. At a time scale of 0.5 the
    // pitch is 0.5, so the sound slows with the action.
    source->setPitch(source->world().time().timeScale());
    source->playOneShot(clip);
}

void playAmmoIconClip(const RectTransform& ammoGrid, int slot, const AnimationClip& clip) {
    // Slots follow the order of the grid's children. Each lookup depends on the one before, so a
    // null at any step carries through to the last test.
    Transform* cell = ammoGrid.transform().child(slot);
    Transform* icon = cell ? cell->find("AmmoIcon") : nullptr;
    Animation* player = icon ? icon->gameObject().getComponent<Animation>() : nullptr;
    // The clip passed in supplies just its name; the icon's own player must hold a clip under that
    // name.
    if (player) player->play(clip.name);
}

}  // namespace Kelvane
