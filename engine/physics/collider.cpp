/*
 * Ties a collider to its world's physics: activation adds it, deactivation removes it, and a field
 * write is reported in between. A world without physics makes these calls do nothing.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_proxies.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Collider)

void Collider::describe(ClassBuilder<Collider>& c) {
    c.field<&Collider::isTrigger>("isTrigger").field<&Collider::center>("center");
}

// Starts at the collider's own object and climbs; a disabled or inactive body is passed over, so
// one further up can still be found.
RigidBody* Collider::attachedRigidBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (RigidBody* b = t->gameObject().getComponent<RigidBody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

Collider::Collider() = default;
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(this, other.isTrigger), center(this, other.center) {}
Collider::~Collider() = default;

void Collider::onActivated() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void detail::colliderFieldWritten(Collider& c) {
    if (!c.proxy_) return;  // read whole when it joins
    if (PhysicsWorld* physics = PhysicsWorld::of(c.world())) physics->written(c);
}

void Collider::onDeactivated() {
    // A collider the physics world does not hold has nothing to remove.
    if (!proxy_) return;
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->remove(*this);
}

}  // namespace Kelvane::Engine
