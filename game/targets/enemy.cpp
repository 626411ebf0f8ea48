#include "game/targets/enemy.h"

#include "game/flow/game_controller.h"
#include "game/player/player.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVEnemy)

Ref<KLVGameController> KLVEnemy::gameController;
Ref<KLVPlayer> KLVEnemy::playerObject;
Ref<Transform> KLVEnemy::playerTransform;

void KLVEnemy::describe(ClassBuilder<KLVEnemy>& c) {
    c.field<&KLVEnemy::thisTransform>("thisTransform");
    c.field<&KLVEnemy::enemyBody>("enemyBody");
    c.field<&KLVEnemy::enemyHead>("enemyHead");
    c.field<&KLVEnemy::muzzles>("muzzles");
    c.field<&KLVEnemy::isSpawned>("isSpawned");
    c.field<&KLVEnemy::spawnEffect>("spawnEffect");
    c.field<&KLVEnemy::attackDelayRange>("attackDelayRange");
    c.field<&KLVEnemy::attackDelayCount>("attackDelayCount");
    c.field<&KLVEnemy::currentAttack>("currentAttack");
    c.field<&KLVEnemy::isAttacking>("isAttacking");
    c.field<&KLVEnemy::randomAttackType>("randomAttackType");
}

}  // namespace Kelvane
