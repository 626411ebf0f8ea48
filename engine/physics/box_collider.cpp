/*
 * Hands a box collider's unscaled edge lengths to the physics side and describes `size` as a named
 * field.
 */
#include "engine/physics/box_collider.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) { c.field<&BoxCollider::size>("size"); }

ColliderShape BoxCollider::shape() const {
    ColliderShape s = shapeOf(ShapeKind::Box);
    s.size = size;
    return s;
}

}  // namespace Kelvane::Engine
