/*
 * Registers a wave entry's enemy and its delay with the record builder by name.
 */
#include "game/types/enemy_spawn.h"

#include "game/targets/enemy.h"

namespace Kelvane::Types {

void EnemySpawn::describe(Engine::RecordBuilder<EnemySpawn>& r) {
    r.field<&EnemySpawn::enemy>("enemy");
    r.field<&EnemySpawn::spawnDelay>("spawnDelay");
}

}  // namespace Kelvane::Types
