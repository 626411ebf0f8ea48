#pragma once
// What `kelvane check` reports about waves and enemies: a wave entry that
// names no enemy, an enemy with no attacks, a projectile attack on an enemy
// without muzzles, and an attack whose animator state the enemy's animator
// lacks (or an enemy with attacks and no animator to release them).
#include "engine/scene/scene_check.h"

namespace Kelvane {

void checkWavesAndEnemies(const Engine::CheckedScene& scene, Engine::SceneErrors& errors);

}  // namespace Kelvane
