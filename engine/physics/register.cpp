/*
 * Calls staticClass() on the physics components one after another, Collider ahead of
 * SphereCollider, which derives from it; whatever the calls return is not used.
 */
#include "engine/physics/register.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"

namespace Kelvane::Engine {

void registerPhysicsClasses() {
    Collider::staticClass();
    BoxCollider::staticClass();
    SphereCollider::staticClass();
    CapsuleCollider::staticClass();
    MeshCollider::staticClass();
    RigidBody::staticClass();
}

}  // namespace Kelvane::Engine
