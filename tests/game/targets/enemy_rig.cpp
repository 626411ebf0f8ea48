/*
 * Assembles enemies for tests from the objects and components of a game world. enemyAt comes
 * first, since the other builders extend the enemy it returns. Both attack builders go through
 * attackOn, which appends to the enemy's list, so the order of calls is the order of the attacks.
 */
#include "tests/game/targets/enemy_rig.h"

#include "game/targets/projectile.h"

namespace Kelvane::Testing {

using namespace Engine;

KLVEnemy& enemyAt(GameWorld& game, std::string name, Vec3 position, bool spawned) {
    GameObject& o = game.object(std::move(name));
    o.transform().setPosition(position);
    KLVEnemy& enemy = o.addComponent<KLVEnemy>();
    enemy.isSpawned = spawned;
    return enemy;
}

Animator& enemyAnimator(KLVEnemy& enemy, std::initializer_list<std::string_view> states, float length, float release) {
    Animator& animator = enemy.gameObject().addComponent<Animator>();
    for (std::string_view state : states) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = std::string(state);
        clip->setLength(length);
        // The event names the method to call. With the default release of -1 no clip has one, and
        // a test calls ExecuteAttack itself.
        if (release >= 0 && state != "Idle" && state != "Spawn" && state != "Dead")
            clip->event(release, "ExecuteAttack");
        animator.addState(std::string(state), clip);
    }
    return animator;
}

namespace {
KLVAttackType& attackOn(GameWorld& game, KLVEnemy& enemy) {
    // The list size is read before the new attack is appended, so the children are named Attack0,
    // Attack1 and so on.
    const std::string name = "Attack" + std::to_string(enemy.attackTypes.size());
    KLVAttackType& attack = game.object(name, &enemy.transform()).addComponent<KLVAttackType>();
    enemy.attackTypes.emplace_back(&attack);
    return attack;
}
}  // namespace

KLVAttackType& closeAttack(GameWorld& game, KLVEnemy& enemy, int damage, float range, std::string animation) {
    KLVAttackType& attack = attackOn(game, enemy);
    attack.attackDamage = damage;
    attack.attackRange = range;
    attack.attackAnimation = std::move(animation);
    return attack;
}

KLVAttackType& projectileAttack(GameWorld& game, KLVEnemy& enemy, GameObject& projectileTemplate, int damage,
                                float range) {
    KLVAttackType& attack = attackOn(game, enemy);
    attack.attackDamage = damage;
    attack.attackRange = range;
    // Looked up now, so the template must have its KLVProjectile before this call.
    attack.projectile = projectileTemplate.getComponent<KLVProjectile>();
    return attack;
}

}  // namespace Kelvane::Testing
