#pragma once
// One entry of a waypoint's enemy wave: the enemy (a scene object placed where
// it will appear) and the seconds from the wave's start until it comes into
// play.
#include "engine/core/core.h"

namespace Kelvane {
class KLVEnemy;
}

namespace Kelvane::Types {

struct EnemySpawn {
    Engine::Ref<KLVEnemy> enemy;
    float spawnDelay = 0;

    static void describe(Engine::RecordBuilder<EnemySpawn>& r);
};

}  // namespace Kelvane::Types
