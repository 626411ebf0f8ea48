/*
 * Hands a capsule collider's unscaled radius, height and direction to the physics side and
 * describes them as named fields.
 */
#include "engine/physics/capsule_collider.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.field<&CapsuleCollider::radius>("radius")
        .field<&CapsuleCollider::height>("height")
        .field<&CapsuleCollider::direction>("direction");
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s = shapeOf(ShapeKind::Capsule);
    s.radius = radius;
    s.height = height;
    // Not range-checked here: buildShape refuses values outside 0 to 2.
    s.axis = direction;
    return s;
}

}  // namespace Kelvane::Engine
