// Programs that link the Bullet side in take its table directly.
#include "engine/physics/bullet_side.h"

namespace Kelvane::Engine::detail {

const BulletSide& bulletSide() { return *kelvaneBulletSide(); }

}  // namespace Kelvane::Engine::detail
