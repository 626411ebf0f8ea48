#pragma once
// Builders for enemy tests: an enemy with an animator whose states are
// named, close-range and projectile attacks, and a level around them (a
// controller, player 1 at the origin with its hurt window closed, and a
// main camera).
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/animation/animator.h"
#include "game/targets/attack_type.h"
#include "game/targets/enemy.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane::Testing {

// An enemy at `position`, present from the start unless `spawned` is false.
KLVEnemy& enemyAt(GameWorld& game, std::string name, Engine::Vec3 position, bool spawned = true);

// An animator on the enemy's object with one state per name, each a clip of
// `length` seconds; with `release` >= 0 every clip but "Idle", "Spawn" and "Dead"
// calls ExecuteAttack at that time.
Engine::Animator& enemyAnimator(KLVEnemy& enemy, std::initializer_list<std::string_view> states, float length = 0.2f,
                                float release = -1);

// An attack on a child object of the enemy, appended to its attack list.
KLVAttackType& closeAttack(GameWorld& game, KLVEnemy& enemy, int damage, float range = 0.5f,
                           std::string animation = "Attack");
KLVAttackType& projectileAttack(GameWorld& game, KLVEnemy& enemy, Engine::GameObject& projectileTemplate, int damage,
                                float range = 0.5f);

}  // namespace Kelvane::Testing
