#include <algorithm>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigid_body.h"

namespace Kelvane::Engine {

using namespace detail;

namespace {

// Every collider whose shape overlaps one trigger's.
struct TriggerOverlaps : btCollisionWorld::ContactResultCallback {
    TriggerOverlaps(const PhysicsWorld::Impl& impl, const btCollisionObject& self) : impl(impl), self(&self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != self; }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (point.getDistance() > 0) return 0;  // near, not touching
        const bool aIsSelf = a->getCollisionObject() == self;
        const btCollisionObjectWrapper* other = aIsSelf ? b : a;
        if (ColliderProxy* p = impl.proxyOf(other->getCollisionObject(), aIsSelf ? indexB : indexA)) found.push_back(p);
        return 0;
    }

    const PhysicsWorld::Impl& impl;
    const btCollisionObject* self;
    std::vector<ColliderProxy*> found;
};

bool canEnter(const ColliderProxy& trigger, const ColliderProxy& other) {
    if (&trigger == &other) return false;
    if (&trigger.collider->gameObject() == &other.collider->gameObject()) return false;
    return !(trigger.nearestBody && trigger.nearestBody == other.nearestBody);
}

bool isZero(Vec3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

std::vector<PhysicsWorld::Impl::TriggerEntry> PhysicsWorld::Impl::step() {
    sync(true);
    // After many colliders joined at once (a scene load), the broadphase's
    // trees, built one insertion at a time, are rebuilt whole for fast rays.
    if (joinedSinceTidy > 64 && joinedSinceTidy * 4 > colliders.size()) {
        broadphase.optimize();
        joinedSinceTidy = 0;
    }
    for (auto& b : bodies) applyPendingForces(*b);
    if (dynamics.anythingToSimulate()) {
        dynamics.stepSimulation(fixedStep, 0, fixedStep);
        // Bullet refreshes the bounds of moved bodies only at the start of
        // the next step; rays and triggers need them now.
        dynamics.updateAabbs();
        for (auto& b : bodies) writeBack(*b);
        sync(false);
    } else {
        // Nothing would move; kinematic bodies still start the next real
        // step from where they are, not with a leap.
        for (auto& b : bodies)
            if (b->kinematic) b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
        dynamics.clearForces();
    }
    return detectTriggers();
}

void PhysicsWorld::Impl::applyPendingForces(BodyProxy& b) {
    RigidBody& body = *b.body;
    const Vec3 force = body.pendingForce_ + body.pendingAcceleration_ * b.mass;
    const Vec3 velocityChange = body.pendingImpulse_ / b.mass + body.pendingVelocityChange_;
    body.pendingForce_ = body.pendingAcceleration_ = body.pendingImpulse_ = body.pendingVelocityChange_ = Vec3(0);
    if (b.kinematic || !b.inWorld || !isFinite(force) || !isFinite(velocityChange)) return;
    if (isZero(force) && isZero(velocityChange)) return;
    btRigidBody& rigid = *b.rigid;
    rigid.activate(true);
    if (!isZero(velocityChange)) rigid.setLinearVelocity(rigid.getLinearVelocity() + toBullet(velocityChange));
    if (!isZero(force)) rigid.applyCentralForce(toBullet(force));
}

void PhysicsWorld::Impl::writeBack(BodyProxy& b) {
    if (!b.inWorld || b.kinematic || !b.rigid->isActive()) return;
    const btTransform& placement = b.rigid->getWorldTransform();
    const Vec3 position = fromBullet(placement.getOrigin());
    const Quat rotation = fromBullet(placement.getRotation());
    if (!isFinite(position) || !isFinite(rotation)) return;
    Transform& t = b.body->transform();
    t.setPosition(position);
    t.setRotation(rotation);
    b.syncedStamp = t.worldChangeStamp();
}

std::vector<PhysicsWorld::Impl::TriggerEntry> PhysicsWorld::Impl::detectTriggers() {
    struct Overlap {
        std::uint64_t trigger, other;
        ColliderProxy *triggerProxy, *otherProxy;
    };
    if (triggersChanged) {
        triggers.clear();
        for (auto& p : colliders)
            if (p->trigger && p->objectInWorld) triggers.push_back(p.get());
        triggersChanged = false;
    }
    std::vector<Overlap> now;
    for (ColliderProxy* owned : triggers) {
        ColliderProxy& t = *owned;
        TriggerOverlaps overlaps(*this, *t.object);
        dynamics.contactTest(t.object.get(), overlaps);
        for (ColliderProxy* o : overlaps.found)
            if (canEnter(t, *o)) now.push_back({t.id, o->id, &t, o});
    }
    auto key = [](const Overlap& o) { return std::pair(o.trigger, o.other); };
    std::sort(now.begin(), now.end(), [&](const Overlap& a, const Overlap& b) { return key(a) < key(b); });
    now.erase(std::unique(now.begin(), now.end(), [&](const Overlap& a, const Overlap& b) { return key(a) == key(b); }),
              now.end());

    std::vector<TriggerEntry> entries;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stillInside;
    stillInside.reserve(now.size());
    for (const Overlap& o : now) {
        stillInside.push_back(key(o));
        if (!std::binary_search(inside.begin(), inside.end(), key(o)))
            entries.push_back({Ref<Collider>(o.triggerProxy->collider), Ref<Collider>(o.otherProxy->collider)});
    }
    inside = std::move(stillInside);
    return entries;
}

}  // namespace Kelvane::Engine
