#pragma once
// A hittable target with health: damage areas per collider, a world-space
// health bar, death with a death effect reused across lives, a random drop
// and a kill bonus for the player who hit it last.
//
// The damage-area list is rebuilt every time the object is activated; a
// derived class that overrides onActivated() calls KLVDestroyable's first.
#include <vector>

#include "engine/core/core.h"
#include "game/targets/hittable.h"
#include "game/types/damage_area.h"

namespace Kelvane::Engine {
class RectTransform;
}

namespace Kelvane {

class KLVDestroyable : public KLVHittable {
    KLV_COMPONENT(KLVDestroyable, KLVHittable)
public:
    static constexpr int kMaxDamageAreas = 64;

    float health = 10;
    float healthMax = -1;  // -1 until the first ChangeHealth captures it
    std::vector<Types::DamageArea> damageAreas;
    Engine::Ref<Engine::RectTransform> healthBar;  // its "Empty/Full" image shows the health ratio
    Engine::Ref<Engine::GameObject> deathEffect;   // template
    Engine::Ref<Engine::Transform> currentDeathEffect;
    bool isDead = false;
    int bonus = 0;
    int bonusMultiplier = 1;
    std::vector<Engine::Ref<Engine::GameObject>> itemDrops;  // templates
    float dropOffset = 1;
    float dropChance = 0.5f;

    // Handler of "ChangeHealth": negative for damage. A float argument
    // arrives rounded to the nearest whole number, halves to even.
    void ChangeHealth(int changeValue);
    // Runs once per life.
    void Die();
    // Handler of "SetBonusMultiplier".
    void SetBonusMultiplier(int setValue);

    // One entry per collider of the object and its active descendants: the
    // authored entries first, then defaults for the colliders left over.
    void rebuildDamageAreas();

    void onActivated() override;
    static void describe(Engine::ClassBuilder<KLVDestroyable>& c);

private:
    void showHealthBar();
    void showDeathEffect();
    void dropItem();
};

}  // namespace Kelvane
