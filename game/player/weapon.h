#pragma once
// A weapon's settings and magazine. Slots of a player first hold the authored
// template; the first selection clones it into the player's own copy, which
// keeps its magazine and fire-rate timer between selections.
#include "engine/core/core.h"

namespace Kelvane::Engine {
class Sprite;
class AnimationClip;
class AudioClip;
}  // namespace Kelvane::Engine

namespace Kelvane {

class KLVProjectile;

class KLVWeapon : public Engine::Component {
    KLV_COMPONENT(KLVWeapon, Engine::Component)
public:
    Engine::Ref<KLVProjectile> projectile;  // template; set: pellets launch it instead of hitting at once
    float hitRange = 20;
    float damage = 1;
    Engine::Vec2 recoil{1, 3};  // canvas units: x half-width of the sideways kick, y the upward kick
    // Authored limits, refused by the loader (and `kelvane check`) outside.
    static constexpr int kMaxAmmo = 1000;           // one ammunition icon is made per round
    static constexpr int kMaxPelletsPerShot = 256;  // one ray or projectile per pellet

    int ammo = 10;  // magazine size and number of ammunition icons, 1 .. kMaxAmmo
    int ammoCount = 0;
    bool autoFire = false;
    float fireRate = 0;  // seconds between shots
    float fireRateCount = 0;
    int pelletsPerShot = 1;  // 1 .. kMaxPelletsPerShot
    float shotSpread = 0;
    Engine::AssetRef<Engine::Sprite> ammoIcon;  // also the key a picked-up weapon finds its slot by
    Engine::AssetRef<Engine::AnimationClip> ammoShootAnimation;
    Engine::AssetRef<Engine::AnimationClip> ammoReloadAnimation;
    Engine::AssetRef<Engine::AudioClip> soundShoot;
    Engine::AssetRef<Engine::AudioClip> soundEmpty;
    Engine::AssetRef<Engine::AudioClip> soundReload;
    Engine::AssetRef<Engine::Sprite> crosshair;

    // The player's own copy rather than the authored template.
    bool isCopy() const;

    static void describe(Engine::ClassBuilder<KLVWeapon>& c);
};

}  // namespace Kelvane

namespace Kelvane::Engine {
class AudioSource;
class RectTransform;
}  // namespace Kelvane::Engine

namespace Kelvane {

// Plays a weapon sound once over the level's sound source at the current time
// scale as pitch; skipped when either is missing.
void playWeaponSound(Engine::AudioSource* source, const Engine::AssetRef<Engine::AudioClip>& clip);
// Plays `clip` (by its name) on the "AmmoIcon" of the ammunition slot at
// `slot` of the grid; skipped when the slot, the icon or its player is missing.
void playAmmoIconClip(const Engine::RectTransform& ammoGrid, int slot, const Engine::AnimationClip& clip);

}  // namespace Kelvane
