/*
 * Carries a target from hit to death. ChangeHealth applies a change, refreshes the health bar and
 * calls Die once health is at or below zero. Die then runs the effect, the drop, the score and the
 * message in that order and deactivates the object last. Activation refreshes the damage-area
 * list, and isDead and currentDeathEffect outlast a deactivation, so a later life starts with
 * whatever they hold.
 */
#include "game/targets/destroyable.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/player/player.h"
#include "game/types/saturating.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVDestroyable)

namespace {
const Name kEnemyDead("EnemyDead");
constexpr std::string_view kDeadState = "Dead";
constexpr std::string_view kHealthBarFill = "Empty/Full";
}  // namespace

void KLVDestroyable::onActivated() { rebuildDamageAreas(); }

void KLVDestroyable::rebuildDamageAreas() {
    // Counted first: a revived board whose areas are complete lists nothing.
    std::size_t count = 0;
    gameObject().forEachComponentInChildren<Collider>(false, [&](Collider&) { ++count; });
    if (count <= damageAreas.size()) return;
    const std::vector<Collider*> colliders = gameObject().getComponentsInChildren<Collider>();
    const std::size_t authored = damageAreas.size();
    if (colliders.size() <= authored) return;  // complete already, or more areas than colliders
    damageAreas.resize(colliders.size());
    for (std::size_t i = authored; i < colliders.size(); ++i) {
        damageAreas[i] = Types::DamageArea{};
        damageAreas[i].hitArea.reset(colliders[i - authored]);
    }
}

void KLVDestroyable::SetBonusMultiplier(int setValue) { bonusMultiplier = setValue; }

void KLVDestroyable::ChangeHealth(int changeValue) {
    // The maximum is taken before the change is applied, so a target with health 10 that loses 4
    // shows a fill of 6 / 10 and not 6 / 6.
    if (healthMax == -1) healthMax = health;
    health += static_cast<float>(changeValue);
    showHealthBar();
    if (health <= 0) Die();
}

void KLVDestroyable::showHealthBar() {
    if (!healthBar) return;
    Transform& bar = healthBar->transform();
    if (Transform* full = bar.find(kHealthBarFill)) {
        if (auto* image = full->gameObject().getComponent<Image>()) image->setFillAmount(health / healthMax);
    }
    if (Camera* camera = Camera::main(world())) {
        // The bar is turned to the camera only here, so it keeps this rotation until the next
        // health change.
        bar.setRotation(Math::lookRotation(camera->transform().position() - bar.position(), Math::kUp));
    }
}

void KLVDestroyable::Die() {
    if (isDead) return;
    // Set before the steps below, so that a further hit at zero health, or a call that comes back
    // here from one of those steps, cannot pay the bonus or drop an item twice. This class does
    // not clear the flag itself.
    isDead = true;
    if (deathEffect) showDeathEffect();
    if (!itemDrops.empty()) dropItem();
    if (KLVPlayer* player = hitByPlayer.get()) player->ChangeScore(Types::saturatingMultiply(bonus, bonusMultiplier));
    // Sent while the object is still active; KLVEnemy handles this message to count itself off its
    // wave.
    gameObject().sendMessage(kEnemyDead);
    gameObject().setActive(false);
}

// The first death clones the effect; later deaths show the same clone again
// where it stood, turned by a further random angle.
void KLVDestroyable::showDeathEffect() {
    if (!currentDeathEffect) {
        const Transform& here = transform();
        currentDeathEffect.reset(&world().instantiate(*deathEffect, here.position(), here.rotation()).transform());
    } else {
        currentDeathEffect->gameObject().setActive(true);
    }
    Transform& effect = *currentDeathEffect;
    auto* animator = effect.gameObject().getComponent<Animator>();
    // Played explicitly because a clone shown again has to start its animation over; an animator
    // without that state is left as it is.
    if (animator && animator->hasState(kDeadState)) animator->play(kDeadState);
    const int turn = world().random().range(-180, 180);
    // The new turn is multiplied on the left, so it goes around the world's up axis and adds to
    // the rotation left by earlier deaths.
    effect.setRotation(Math::angleAxis(static_cast<float>(turn), Math::kUp) * effect.rotation());
}

void KLVDestroyable::dropItem() {
    // With dropChance 0.5, a draw of 0.7 drops nothing and a draw of 0.3 goes on to pick an item.
    if (world().random().value() > dropChance) return;
    const int pick = world().random().range(0, static_cast<int>(itemDrops.size()));
    // An empty entry can be picked too, and then nothing drops: one empty entry among four uses up
    // a quarter of the picks.
    GameObject* drop = itemDrops[static_cast<std::size_t>(pick)].get();
    if (!drop) return;
    const Transform& here = transform();
    GameObject& clone = world().instantiate(*drop, here.position() + Math::kUp * dropOffset, here.rotation());
    // The clone is switched on whatever the active state of its template.
    clone.setActive(true);
}

void KLVDestroyable::describe(ClassBuilder<KLVDestroyable>& c) {
    c.field<&KLVDestroyable::health>("health")
        .field<&KLVDestroyable::healthMax>("healthMax")
        .field<&KLVDestroyable::damageAreas>("damageAreas",
                                             {0, kMaxDamageAreas, "every area is looked at for each pellet that hits"})
        .field<&KLVDestroyable::healthBar>("healthBar")
        .field<&KLVDestroyable::deathEffect>("deathEffect")
        .field<&KLVDestroyable::currentDeathEffect>("currentDeathEffect")
        .field<&KLVDestroyable::isDead>("isDead")
        .field<&KLVDestroyable::bonus>("bonus")
        .field<&KLVDestroyable::bonusMultiplier>("bonusMultiplier")
        .field<&KLVDestroyable::itemDrops>("itemDrops")
        .field<&KLVDestroyable::dropOffset>("dropOffset")
        .field<&KLVDestroyable::dropChance>("dropChance");
    c.handler<&KLVDestroyable::ChangeHealth>("ChangeHealth")
        .handler<&KLVDestroyable::SetBonusMultiplier>("SetBonusMultiplier");
}

}  // namespace Kelvane
