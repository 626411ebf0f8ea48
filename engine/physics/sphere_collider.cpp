/*
 * Describes the ball to its users by adding the radius to the shape that shapeOf() starts.
 */
#include "engine/physics/sphere_collider.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) { c.field<&SphereCollider::radius>("radius"); }

ColliderShape SphereCollider::shape() const {
    ColliderShape s = shapeOf(ShapeKind::Sphere);
    s.radius = radius;
    return s;
}

}  // namespace Kelvane::Engine
