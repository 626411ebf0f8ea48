/*
 * Takes an enemy through a cycle of waiting, starting an attack, releasing it and choosing the
 * next. onUpdate runs the delay down and calls beginAttack, which plays the animation at once for
 * a projectile attack or starts CloseDistance for a blow. The release is separate: the handler
 * ExecuteAttack launches or strikes with the entry at currentAttack, then moves that index on.
 * isAttacking keeps onUpdate from starting another attack during an approach, and approaching_
 * tells onDeactivated whether there is an approach to undo.
 */
#include "game/targets/enemy.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/ui/sprite.h"
#include "game/flow/game_controller.h"
#include "game/player/player.h"
#include "game/targets/attack_type.h"
#include "game/targets/flier.h"
#include "game/targets/projectile.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVEnemy)

Ref<KLVGameController> KLVEnemy::gameController;
Ref<KLVPlayer> KLVEnemy::playerObject;
Ref<Transform> KLVEnemy::playerTransform;

namespace {
const Name kCloseDistance("CloseDistance");
// A close-range approach holds a flier this long: no new flight begins
// until the blow sends it off again after kFlierLeaveDelay.
constexpr float kFlierHold = 1000;
constexpr float kFlierLeaveDelay = 1;
}  // namespace

void KLVEnemy::describe(ClassBuilder<KLVEnemy>& c) {
    c.field<&KLVEnemy::thisTransform>("thisTransform");
    c.field<&KLVEnemy::enemyBody>("enemyBody");
    c.field<&KLVEnemy::enemyHead>("enemyHead");
    c.field<&KLVEnemy::muzzles>("muzzles");
    c.field<&KLVEnemy::isSpawned>("isSpawned");
    c.field<&KLVEnemy::spawnEffect>("spawnEffect");
    c.field<&KLVEnemy::attackDelayRange>("attackDelayRange");
    c.field<&KLVEnemy::attackDelayCount>("attackDelayCount");
    c.field<&KLVEnemy::attackTypes>("attackTypes");
    c.field<&KLVEnemy::currentAttack>("currentAttack");
    c.field<&KLVEnemy::isAttacking>("isAttacking");
    c.field<&KLVEnemy::randomAttackType>("randomAttackType");
    c.handler<&KLVEnemy::ExecuteAttack>("ExecuteAttack");
    // The name has to match the message that KLVDestroyable::Die sends, or deaths are no longer
    // counted.
    c.handler<&KLVEnemy::EnemyDead>("EnemyDead");
}

void KLVEnemy::onCreated() {
    // A wave enemy waits, inactive, until its wave brings it into play.
    if (!isSpawned) gameObject().setActive(false);
}

void KLVEnemy::onStart() {
    refreshSharedReferences();
    thisTransform = &transform();
    if (spawnEffect) world().instantiate(*spawnEffect, transform().position(), transform().rotation());
    // The first delay is drawn here, because a count left at 0 would let the enemy attack on its
    // first update.
    drawAttackDelay();
}

void KLVEnemy::refreshSharedReferences() {
    if (!gameController) gameController = world().findObjectOfType<KLVGameController>();
    // The transform is looked up only together with the player, so the two references keep
    // pointing at the same object.
    if (!playerObject) {
        playerObject = world().findObjectOfType<KLVPlayer>();
        playerTransform = playerObject ? &playerObject->transform() : nullptr;
    }
}

void KLVEnemy::onUpdate() {
    turnTowardPlayer();
    // The count goes on falling during an approach, but isAttacking still blocks a new attack; the
    // approach draws a fresh delay when it ends.
    attackDelayCount -= world().time().deltaTime();
    if (attackDelayCount > 0 || isAttacking) return;
    if (!playerObject || playerObject->isDead) return;
    beginAttack();
}

void KLVEnemy::onDeactivated() {
    // Deactivation stops CloseDistance; what the approach would have undone
    // at its end is undone here, so that the enemy attacks (and a flier flies)
    // again when it is next brought into play.
    if (!approaching_) return;
    approaching_ = false;
    isAttacking = false;
    if (auto* flier = gameObject().getComponent<KLVFlier>()) flier->moveDelayCount = 0;  // the approach's hold
}

Transform& KLVEnemy::aimOf(const KLVPlayer& player) const {
    return player.playerHead ? *player.playerHead : player.transform();
}

void KLVEnemy::turnTowardPlayer() {
    if (!playerObject) return;
    const Vec3 target = playerObject->transform().position();
    if (enemyBody) {
        const Vec3 d = target - enemyBody->position();
        // Leaving out the height keeps the body upright. A player straight above or below gives a
        // zero vector, and the body then holds its rotation.
        const Vec3 level{d.x, 0, d.z};
        if (glm::dot(level, level) > 0) bodyTurn_.turn(*enemyBody, Math::lookRotation(level, Math::kUp));
    }
    if (enemyHead) {
        // The head uses the full direction, height included, so it can tilt up or down where the
        // body cannot.
        const Vec3 d = aimOf(*playerObject).position() - enemyHead->position();
        if (glm::dot(d, d) > 0) headTurn_.turn(*enemyHead, Math::lookRotation(d, Math::kUp));
    }
}

KLVAttackType* KLVEnemy::currentAttackType() {
    if (attackTypes.empty()) {
        warnOnce("has an empty attack list, so it never attacks");
        return nullptr;
    }
    if (currentAttack < 0 || currentAttack >= static_cast<int>(attackTypes.size())) {
        warnOnce("has no attack at index " + std::to_string(currentAttack) + " of its " +
                 std::to_string(attackTypes.size()) + " attacks");
        return nullptr;
    }
    KLVAttackType* attack = attackTypes[static_cast<std::size_t>(currentAttack)].get();
    if (!attack) warnOnce("has an empty entry at index " + std::to_string(currentAttack) + " of its attack list");
    return attack;
}

void KLVEnemy::warnOnce(const std::string& problem) {
    // One flag serves all the problems, so after its first warning an enemy reports no other kind
    // either. Without the flag, a bad attack entry would be logged on every update that tries to
    // attack.
    if (warned_) return;
    warned_ = true;
    world().log().warning("Enemy \"" + gameObject().path() + "\" " + problem);
}

void KLVEnemy::beginAttack() {
    KLVAttackType* attack = currentAttackType();
    // No delay is drawn here, so the next update tries again and an entry that becomes usable
    // later is picked up.
    if (!attack) return;
    isAttacking = true;
    if (!attack->projectile) {
        startRoutine(kCloseDistance, CloseDistance());
        return;
    }
    playAttackAnimation(*attack);
    // For a projectile attack the next delay starts along with the animation and not with the
    // shot, which waits for ExecuteAttack.
    drawAttackDelay();
    isAttacking = false;
}

Routine KLVEnemy::CloseDistance() {
    approaching_ = true;
    if (auto* flier = gameObject().getComponent<KLVFlier>()) flier->moveDelayCount = kFlierHold;
    KLVAttackType* attack = currentAttackType();
    while (attack && playerTransform &&
           Math::distance(transform().position(), playerTransform->position()) > attack->attackRange) {
        co_await WaitSeconds{world().time().deltaTime()};
        // Read again after the wait, since the list, the index or the attack itself may have
        // changed while the routine was suspended and the earlier pointer may no longer be valid.
        attack = currentAttackType();
        if (!attack || !playerTransform) break;
        // With attackSpeed 10 and a frame of 0.02 s the step is 0.2. It is a share of the way
        // still left, so the approach slows down as the enemy gets near.
        const float step = world().time().deltaTime() * attack->attackSpeed;
        transform().setPosition(Math::slerp(transform().position(), playerTransform->position(), step));
    }
    // The attack list or the player may have gone meanwhile: the approach
    // then ends without a blow.
    if (attack && playerTransform) playAttackAnimation(*attack);
    drawAttackDelay();
    isAttacking = false;
    approaching_ = false;
}

void KLVEnemy::playAttackAnimation(const KLVAttackType& attack) {
    if (auto* animator = gameObject().getComponentInChildren<Animator>()) animator->play(attack.attackAnimation);
}

void KLVEnemy::drawAttackDelay() { attackDelayCount = world().random().range(attackDelayRange.x, attackDelayRange.y); }

void KLVEnemy::ExecuteAttack() {
    KLVAttackType* attack = currentAttackType();
    if (!attack) return;
    if (attack->projectile) {
        launchProjectile(*attack);
    } else {
        strikePlayer(*attack);
    }
    // The index moves only after a release, so an attack whose animation never calls ExecuteAttack
    // is begun again next time.
    chooseNextAttack();
}

void KLVEnemy::launchProjectile(const KLVAttackType& attack) {
    if (muzzles.empty()) {
        warnOnce("has a projectile attack but no muzzles, so it launches nothing");
        return;
    }
    // The upper bound is exclusive: three muzzles give a pick of 0, 1 or 2.
    const int pick = world().random().range(0, static_cast<int>(muzzles.size()));
    Transform* muzzle = muzzles[static_cast<std::size_t>(pick)].get();
    if (!muzzle) {
        warnOnce("has an empty muzzle at index " + std::to_string(pick));
        return;
    }
    KLVProjectile& shot = world().instantiate(*attack.projectile, muzzle->position(), muzzle->rotation());
    // The values go onto the clone, so the template stays unchanged and several attacks can share
    // one projectile.
    shot.damage = attack.attackDamage;
    shot.hitArea = attack.attackRange;
    shot.hurtEffect = attack.hurtEffect;
    shot.currentTarget = playerTransform;
    if (playerObject) {
        // Aimed from the shot's own position; with no player, or with the shot exactly on the aim
        // point, the muzzle's rotation stays.
        const Vec3 d = aimOf(*playerObject).position() - shot.transform().position();
        if (glm::dot(d, d) > 0) shot.transform().setRotation(Math::lookRotation(d, Math::kUp));
    }
}

void KLVEnemy::strikePlayer(const KLVAttackType& attack) {
    if (KLVPlayer* player = playerObject.get()) {
        // A player whose hurt time is still running loses no health, but the hurt picture is shown
        // and a flier is sent off all the same.
        if (player->hurtTimeCount <= 0) player->ChangeHealth(-attack.attackDamage);
        if (gameController) gameController->HurtEffect(attack.hurtEffect);
    }
    if (auto* flier = gameObject().getComponent<KLVFlier>()) flier->moveDelayCount = kFlierLeaveDelay;
}

void KLVEnemy::chooseNextAttack() {
    const int count = static_cast<int>(attackTypes.size());
    if (randomAttackType) {
        currentAttack = world().random().range(0, count);
    } else {
        // With three attacks the index runs 0, 1, 2 and then returns to 0.
        currentAttack = currentAttack + 1 < count ? currentAttack + 1 : 0;
    }
}

// Reached through the message from Die, whose isDead check keeps one life from being counted
// twice.
void KLVEnemy::EnemyDead() {
    // Also a death before the first frame counts.
    if (!gameController) gameController = world().findObjectOfType<KLVGameController>();
    if (gameController) gameController->enemiesLeft -= 1;
}

}  // namespace Kelvane
