#include "game/targets/area_of_effect.h"

#include <limits>

#include "engine/physics/collider.h"
#include "game/targets/destroyable.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVAreaOfEffect)

void KLVAreaOfEffect::describe(ClassBuilder<KLVAreaOfEffect>& c) { c.field<&KLVAreaOfEffect::damage>("damage"); }

void KLVAreaOfEffect::onTriggerEnter(Collider& other) {
    auto* target = other.gameObject().getComponent<KLVDestroyable>();
    if (!target) return;
    // The most negative damage has no positive counterpart; it heals by the most.
    const int loss = damage == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -damage;
    target->ChangeHealth(loss);
}

}  // namespace Kelvane
