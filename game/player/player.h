#pragma once
// One player: the camera rig carried along the route. It owns its health,
// score, hurt window, input names, aim state, weapon and item slots, accuracy
// counters and its on-screen interface. Health, score and death are here
// (player.cpp); weapons in player_weapons.cpp; items in player_items.cpp.
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/player/steady_move.h"

namespace Kelvane::Engine {
class AudioClip;
class Button;
class RectTransform;
class Text;
}  // namespace Kelvane::Engine

namespace Kelvane {

class KLVGameController;
class KLVHittable;
class KLVPickup;
class KLVWeapon;

class KLVPlayer : public Engine::Component {
    KLV_COMPONENT(KLVPlayer, Engine::Component)
public:
    Engine::Ref<KLVGameController> gameController;
    // Authored limit, refused by the loader (and `kelvane check`) above.
    static constexpr int kMaxHealth = 1000;  // one health icon is made per point
    static constexpr int kMaxWeaponSlots = 64;
    static constexpr int kMaxItemSlots = 64;

    int health = 10;  // 1 .. kMaxHealth at the start
    int healthMax = 0;
    int score = 0;
    Engine::Ref<Engine::Text> scoreText;
    bool isDead = false;
    Engine::Ref<Engine::Transform> playerHead;
    Engine::Ref<Engine::RectTransform> playerInterface;
    Engine::Ref<Engine::RectTransform> crosshair;
    Engine::Ref<Engine::RectTransform> healthGrid;
    Engine::Ref<Engine::RectTransform> deadMessage;
    Engine::Ref<Engine::RectTransform> ammoGrid;
    Engine::Ref<Engine::Button> reloadObject;
    float crosshairSpeed = 1000;
    std::string shootButton = "Fire1";
    std::string reloadButton = "Fire2";
    std::string hideButton = "Fire3";
    std::string useItemButton = "UseItem";
    std::string nextItemButton = "NextItem";
    std::string nextWeaponButton = "Mouse ScrollWheel";
    bool usingMouse = false;
    Engine::Vec3 aimPosition{0, 0, 0};
    SteadyMove crosshairMove;  // the crosshair kept at aimPosition
    Engine::Vec2 freeLookDirection{0, 0};
    Engine::Vec3 currentRecoil{0, 0, 0};
    float hurtTime = 1;
    float hurtTimeCount = 0;
    Engine::AssetRef<Engine::AudioClip> soundHurt;
    Engine::AssetRef<Engine::AudioClip> soundHit;
    bool autoHide = false;
    Engine::Ref<KLVHittable> hidingObject;
    std::vector<Engine::Ref<KLVWeapon>> weapons;
    int weaponIndex = 0;
    Engine::Ref<Engine::Transform> weaponMuzzle;
    std::vector<Engine::Ref<KLVPickup>> items;
    int itemIndex = -1;
    float hitCount = 0;
    float shotCount = 0;
    int index = 0;
    int ammoIndex = 0;

    void onCreated() override;
    void onStart() override;
    void onUpdate() override;

    // Health, score and death (player.cpp).
    void SetHealth();
    void ChangeHealth(int changeValue);
    void ChangeScore(int changeValue);
    void Die();

    // Weapons (player_weapons.cpp).
    void SetWeapon(int weaponNumber);
    void Reload(bool refillAmmo);
    void NextWeapon();
    void PickupWeapon(KLVWeapon* weapon);

    // Items (player_items.cpp). PickupItem stores the pickup in the first
    // free slot and selects it; false when every slot is taken.
    bool PickupItem(KLVPickup* pickup);
    void NextItem();
    void UseItem();

    // The selected weapon slot's weapon, or null when the slot is empty.
    KLVWeapon* currentWeapon() const;

    static void describe(Engine::ClassBuilder<KLVPlayer>& c);

private:
    // Set-up steps, in order.
    void bindInterface();
    void fillWeapons();
    void bindReloadButton();
    void selectDefaultWeapon();
    void bindHealthGrid();
    void bindDeadMessage();
    void playHealthIcon(int iconIndex, Engine::Name clip);
    void dieAsSecondPlayer();
    void dieAsFirstPlayer();
    void showSelectedItem();
    void recordHealthMax();

    bool healthMaxRecorded_ = false;
};

}  // namespace Kelvane
