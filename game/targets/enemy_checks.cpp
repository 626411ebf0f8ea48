/*
 * Looks through the checked objects of a scene for waypoints and enemies with gaps in their setup,
 * and appends one entry to the error list for each problem. checkWavesAndEnemies picks out the
 * components and hands them to checkWave and checkEnemy, which passes its attacks on to
 * checkAttack. They share one Reporter, which turns an object, a field and a message into an
 * entry. A problem found does not end the search.
 */
#include "game/targets/enemy_checks.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "game/flow/waypoint.h"
#include "game/targets/attack_type.h"
#include "game/targets/enemy.h"

namespace Kelvane {

using namespace Engine;

namespace {

struct Reporter {
    const CheckedScene& scene;
    SceneErrors& errors;
    void operator()(const GameObject& object, std::string field, std::string message) const {
        errors.push_back({scene.file, scene.lineOf(object), object.path(), std::move(field), std::move(message)});
    }
};

// indexed("KLVEnemy.attackTypes", 2) gives "KLVEnemy.attackTypes[2]", counting from 0 as the list
// does.
std::string indexed(std::string_view field, std::size_t i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

void checkWave(const KLVWaypoint& waypoint, const Reporter& report) {
    for (std::size_t i = 0; i < waypoint.enemies.size(); ++i)
        if (!waypoint.enemies[i].enemy)
            report(waypoint.gameObject(), indexed("KLVWaypoint.enemies", i) + ".enemy",
                   "the wave entry names no enemy (it still counts, so the wave may never end)");
}

// The muzzle and animator tests are independent, so one attack can add two entries. The muzzle
// entry is filed under KLVEnemy.muzzles, the list that is empty, and its text names the attack;
// two throwing attacks give two such entries.
void checkAttack(const KLVEnemy& enemy, const KLVAttackType& attack, std::size_t i, const Animator* animator,
                 const Reporter& report) {
    const std::string field = indexed("KLVEnemy.attackTypes", i);
    const std::string name = "the attack on \"" + attack.gameObject().path() + "\"";
    if (attack.projectile && enemy.muzzles.empty())
        report(enemy.gameObject(), "KLVEnemy.muzzles",
               name + " (" + field + ") throws a projectile, but the enemy has no muzzles");
    if (!animator) {
        report(enemy.gameObject(), field,
               name + " plays \"" + attack.attackAnimation +
                   "\", but the enemy has no animator, so the attack is never released");
    } else if (!animator->hasState(attack.attackAnimation)) {
        report(enemy.gameObject(), field,
               name + " plays the animator state \"" + attack.attackAnimation + "\", which the animator on \"" +
                   animator->gameObject().path() + "\" lacks");
    }
}

void checkEnemy(const KLVEnemy& enemy, const Reporter& report) {
    if (enemy.attackTypes.empty()) {
        report(enemy.gameObject(), "KLVEnemy.attackTypes", "the attack list is empty, so the enemy never attacks");
        return;
    }
    // Looked up once for the whole list; null is passed on, so an enemy with three named attacks
    // and no animator gets three entries.
    const auto* animator = enemy.gameObject().getComponentInChildren<Animator>(true);
    for (std::size_t i = 0; i < enemy.attackTypes.size(); ++i) {
        if (const KLVAttackType* attack = enemy.attackTypes[i].get()) {
            checkAttack(enemy, *attack, i, animator, report);
        } else {
            report(enemy.gameObject(), indexed("KLVEnemy.attackTypes", i), "the entry names no attack");
        }
    }
}

}  // namespace

void checkWavesAndEnemies(const CheckedScene& scene, SceneErrors& errors) {
    const Reporter report{scene, errors};
    forEachCheckedObject(scene, [&](const GameObject& object) {
        // Two separate tests, as one object may carry both components.
        if (const auto* waypoint = object.getComponent<KLVWaypoint>()) checkWave(*waypoint, report);
        if (const auto* enemy = object.getComponent<KLVEnemy>()) checkEnemy(*enemy, report);
    });
}

}  // namespace Kelvane
