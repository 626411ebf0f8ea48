#pragma once
// The enemies the frame benchmarks stand around the player: walkers on a
// path and fliers in a high box, every one turning toward the player, a tenth
// closing in too slowly to arrive and the others waiting far longer than a
// run for their first attack, so a steady frame starts nothing new.
#include <cmath>

#include "engine/core/core.h"
#include "game/targets/attack_type.h"
#include "game/targets/enemy.h"
#include "game/targets/enemy_path.h"
#include "game/targets/flier.h"

namespace Kelvane::Bench {

// Enemy `i` of a ring around the origin; even ones walk `pathPoints`.
inline KLVEnemy& addEnemy(Engine::World& world, int i, Engine::Transform& pathPoints) {
    using namespace Engine;
    const float angle = static_cast<float>(i) * 0.37f;
    const float radius = 20.0f + static_cast<float>(i % 50);
    // Built detached and brought to life whole, as a loaded scene is.
    GameObject& o = world.createDetached("Enemy");
    o.transform().setPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
    Transform& body = world.createDetached("Body", &o.transform()).transform();
    Transform& head = world.createDetached("Head", &body).transform();
    head.setLocalPosition({0, 1.7f, 0});

    auto& attack = world.createDetached("Claw", &o.transform()).addComponent<KLVAttackType>();
    const bool approaching = i % 10 == 0;
    // An approach that closes in too slowly to end; the others never start.
    attack.attackRange = 0.01f;
    attack.attackSpeed = 1e-6f;

    auto& enemy = o.addComponent<KLVEnemy>();
    enemy.isSpawned = true;
    enemy.enemyBody = &body;
    enemy.enemyHead = &head;
    enemy.attackTypes.emplace_back(&attack);
    enemy.attackDelayRange = approaching ? Vec2{0, 0} : Vec2{1000, 1000};

    if (i % 2 == 0) {
        auto& path = o.addComponent<KLVEnemyPath>();
        path.moveSpeed = 0.01f;
        path.moveDelayRange = {0, 0};
        for (Transform* point : pathPoints.children()) path.pathPoints.emplace_back(point);
    } else {
        auto& flier = o.addComponent<KLVFlier>();
        flier.flyingAreaCenter = {0, 500, 0};
        flier.moveSpeed = 1e-5f;
    }
    world.addToScene(o);
    return enemy;
}

}  // namespace Kelvane::Bench
