// The enemy waves at waypoints: the wave's start, the enemies brought into
// play (and revived) after their delays, the wave-end test of the frame loop
// and the removal of a wave's enemies after the players have left.
#include "engine/animation/animator.h"
#include "engine/render/renderer.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/targets/enemy.h"

namespace Kelvane {

using namespace Engine;

namespace {
const Name kSpawnEnemy("SpawnEnemy");
const Name kDespawnEnemy("DespawnEnemy");
constexpr std::string_view kSpawnState = "Spawn";
constexpr std::string_view kEmissionColor = "_EmissionColor";
}  // namespace

void KLVGameController::startWave(KLVWaypoint& waypoint) {
    // Entries without an enemy count too: the scene is expected to name one
    // in every entry.
    enemiesLeft = static_cast<int>(waypoint.enemies.size());
    for (const Types::EnemySpawn& spawn : waypoint.enemies)
        if (spawn.enemy) startRoutine(kSpawnEnemy, SpawnEnemy(spawn.enemy, spawn.spawnDelay));
    playerMoving = false;
    waveEnded_ = false;
}

Routine KLVGameController::SpawnEnemy(Ref<KLVEnemy> spawnedEnemy, float activateDelay) {
    co_await WaitSeconds{activateDelay};
    KLVEnemy* enemy = spawnedEnemy.get();
    if (!enemy) co_return;
    GameObject& object = enemy->gameObject();
    if (!enemy->isSpawned) object.setActive(true);
    if (auto* animator = object.getComponent<Animator>(); animator && animator->hasState(kSpawnState))
        animator->play(kSpawnState);
    const Transform& at = enemy->transform();
    if (enemy->spawnEffect) world().instantiate(*enemy->spawnEffect, at.position(), at.rotation());
    if (enemy->isDead) reviveEnemy(*enemy);
}

void KLVGameController::reviveEnemy(KLVEnemy& enemy) {
    enemy.isDead = false;
    if (enemy.currentDeathEffect) enemy.currentDeathEffect->gameObject().setActive(false);
    if (Renderer* flash = enemy.flashObject.get()) flash->material().setColor(kEmissionColor, enemy.defaultColor);
    enemy.health = enemy.healthMax;
    enemy.ChangeHealth(0);
}

Routine KLVGameController::DespawnEnemy(Ref<GameObject> deactivatedObject, float deactivateDelay) {
    co_await WaitSeconds{deactivateDelay};
    // Not a death: neither the wave's count nor the enemy's state changes.
    if (GameObject* object = deactivatedObject.get()) object->setActive(false);
}

void KLVGameController::testWaveEnd() {
    KLVWaypoint* waypoint = currentWaypoint.get();
    if (!waypoint || waypoint->enemies.empty() || waveEnded_ || playerMoving) return;
    if (waypoint->waitForEnemies && enemiesLeft > 0) return;
    waveEnded_ = true;
    leaveAfterWave(*waypoint);
    if (waypoint->removeEnemiesDelay <= 0) return;
    for (const Types::EnemySpawn& spawn : waypoint->enemies)
        if (spawn.enemy)
            startRoutine(kDespawnEnemy,
                         DespawnEnemy(Ref<GameObject>(&spawn.enemy->gameObject()), waypoint->removeEnemiesDelay));
}

void KLVGameController::leaveAfterWave(KLVWaypoint& waypoint) {
    // The last waypoint of a route ends it, a wave there included. An empty
    // first entry leads nowhere: the movement ends at once and the players
    // stay, as at a last waypoint that keeps its one empty entry.
    if (waypoint.nextWaypoint.empty()) {
        startVictory(0.5f);
    } else {
        startMoveToWaypoint(waypoint.nextWaypoint.front().get());
    }
}

}  // namespace Kelvane
