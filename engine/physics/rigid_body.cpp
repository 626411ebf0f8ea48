/*
 * Keeps a body's velocities in two places: the members while there is no proxy_, the Bullet body
 * once there is one, and the getters read whichever applies. The setters write the member and, for
 * a dynamic proxy, Bullet as well. Forces are only summed here, one pending total per ForceMode,
 * with or without a proxy.
 */
#include "engine/physics/rigid_body.h"

#include "engine/physics/bullet_math.h"
#include "engine/physics/bullet_side.h"
#include "engine/physics/physics_proxies.h"
#include "engine/physics/physics_world.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(RigidBody)

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.field<&RigidBody::mass>("mass")
        .field<&RigidBody::drag>("drag")
        .field<&RigidBody::angularDrag>("angularDrag")
        .field<&RigidBody::useGravity>("useGravity")
        .field<&RigidBody::isKinematic>("isKinematic");
}

// Reads through velocity() and angularVelocity(), so a copy of a simulated body starts with its
// current Bullet motion, not the older member values.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

void RigidBody::onActivated() {
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void RigidBody::onDeactivated() {
    if (!proxy_) return;
    if (PhysicsWorld* physics = PhysicsWorld::of(world())) physics->remove(*this);
}

Vec3 RigidBody::velocity() const { return proxy_ ? detail::fromBullet(proxy_->rigid->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec3 v) {
    if (!detail::isFinite(v)) return;
    velocity_ = v;
    // Tests the proxy's flag, not isKinematic, because a changed field takes effect only at the
    // next step.
    if (!proxy_ || proxy_->kinematic) return;
    proxy_->rigid->setLinearVelocity(detail::toBullet(v));
    // Setting a velocity does not wake a sleeping Bullet body, which would then stay where it is.
    detail::bulletSide().activate(*proxy_->rigid, true);
}

Vec3 RigidBody::angularVelocity() const {
    return proxy_ ? detail::fromBullet(proxy_->rigid->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!detail::isFinite(w)) return;
    angularVelocity_ = w;
    if (!proxy_ || proxy_->kinematic) return;
    proxy_->rigid->setAngularVelocity(detail::toBullet(w));
    detail::bulletSide().activate(*proxy_->rigid, true);
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (!detail::isFinite(force)) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void RigidBody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !detail::isFinite(centre) || !std::isfinite(upwardsModifier)) return;
    const Vec3 at = transform().position();
    const float distance = glm::length(at - centre);
    float strength = force;
    // Past the early return the factor lies above 0: radius 10 and distance 4 leave 0.6 of the
    // force.
    if (radius > 0) {
        if (distance >= radius) return;
        strength *= 1.0f - distance / radius;
    }
    // The lowered centre bends only the direction; strength has already used the true one. A body
    // at the centre with modifier 2 goes straight up at full force.
    const Vec3 away = at - (centre - Math::kUp * upwardsModifier);
    const float length = glm::length(away);
    const Vec3 direction = length > 0 ? away / length : Math::kUp;
    addForce(direction * strength, mode);
}

}  // namespace Kelvane::Engine
