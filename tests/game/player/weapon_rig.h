#pragma once
// A level for the weapon, aiming and shooting tests: a controller with a game
// canvas and a sound source, one player whose interface has the crosshair,
// the ammunition grid (one "Ammo" slot with its "AmmoIcon"), the weapon
// inventory icons and the reload button, and weapon templates made to order.
// The main camera stands at the origin looking along +Z, so the aim at the
// screen's centre shoots straight ahead. Nothing moves along a route; the
// start delay is 0.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/camera.h"
#include "engine/ui/sprite.h"
#include "game/player/weapon.h"
#include "tests/game/fixture/level_rig.h"

namespace Kelvane::Testing {

class WeaponRig : public LevelRig {
public:
    explicit WeaponRig(Engine::Screen screen = {});

    // A weapon template with `ammo` rounds, its own icon (of that pixel size)
    // and its own reload, shoot and empty sounds.
    KLVWeapon& weapon(std::string name, int ammo, int iconWidth = 16, int iconHeight = 24);
    // Puts the templates into the player's slots, in order.
    void arm(std::initializer_list<KLVWeapon*> slots);
    // Brings the level to life and runs one frame.
    void start();

    // How often the clip has been played so far.
    int plays(const Engine::AssetRef<Engine::AudioClip>& clip);
    void clearPlays();

    KLVWeapon& slot(int index) const { return *player->weapons.at(static_cast<std::size_t>(index)); }
    Engine::Transform& ammoSlot(int index) const { return *ammoGrid->child(index); }
    int activeAmmoSlots() const;
    bool reloadButtonShown() const;
    // Whether the icon of that ammunition slot plays the clip.
    bool iconPlays(int index, std::string_view clip) const;

    Engine::Transform* interface = nullptr;
    Engine::Transform* ammoGrid = nullptr;
    Engine::Transform* crosshair = nullptr;
    Engine::AudioSource* sound = nullptr;
    Engine::Camera* camera = nullptr;
    std::shared_ptr<Engine::AnimationClip> reloadClip;
    std::shared_ptr<Engine::AnimationClip> shootClip;
};

}  // namespace Kelvane::Testing
