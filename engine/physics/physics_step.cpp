#include <algorithm>
#include <iterator>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigid_body.h"

namespace Kelvane::Engine {

using namespace detail;

namespace {

// Every collider whose shape overlaps one trigger's.
struct TriggerOverlaps : btCollisionWorld::ContactResultCallback {
    TriggerOverlaps(const PhysicsWorld::Impl& world, const btCollisionObject& trigger,
                    std::vector<ColliderProxy*>& into)
        : impl(world), self(&trigger), found(into) {
        found.clear();
    }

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
    std::vector<ColliderProxy*>& found;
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
        for (auto& b : bodies) {
            writeBack(*b);
            if (b->inWorld && !b->kinematic) markMembersStale(*b);
        }
        sync(false);
    } else {
        // Nothing would move; kinematic bodies still start the next real
        // step from where they are, not with a leap.
        for (auto& b : bodies)
            if (b->kinematic) b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
        dynamics.clearForces();
    }
    std::vector<TriggerEntry> entries = detectTriggers();
    // What rays can hit follows each step, so that its list of changes stays
    // short even while nothing casts.
    refreshQueries();
    return entries;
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

// Trigger overlaps change only where something moved: a trigger that moved
// is tested against everything, as it always was; a trigger that stood still
// keeps its overlaps with colliders that stood still too, and is tested
// again against each moved collider whose bounds it meets (the same test,
// trigger first, so both ways give the same answer).
std::vector<PhysicsWorld::Impl::TriggerEntry> PhysicsWorld::Impl::detectTriggers() {
    // Members ride on their bodies, which the step may have moved.
    for (auto& b : bodies)
        for (ColliderProxy* m : b->members) markMoved(*m);
    std::erase(movedProxies, nullptr);
    std::sort(removedIds.begin(), removedIds.end());
    if (movedProxies.empty() && removedIds.empty()) return {};

    // Overlaps of what moved, found again.
    found.clear();
    // Moved triggers in the world: against everything.
    for (ColliderProxy* p : movedProxies)
        if (p->trigger && p->objectInWorld) overlapsOf(*p, nullptr, found);
    // Moved colliders: against the still triggers their bounds meet.
    movedObjects.clear();
    for (ColliderProxy* p : movedProxies) {
        const btCollisionObject* object = p->body ? p->body->rigid.get() : p->object.get();
        if (!object || !object->getBroadphaseHandle()) continue;
        if (p->body && !p->body->inWorld) continue;
        if (!p->body && !p->objectInWorld) continue;
        movedObjects.push_back(object);
    }
    std::sort(movedObjects.begin(), movedObjects.end());
    movedObjects.erase(std::unique(movedObjects.begin(), movedObjects.end()), movedObjects.end());
    for (const btCollisionObject* object : movedObjects) {
        findStillTriggers(*object);
        for (ColliderProxy* t : stillTriggers) overlapsOf(*t, object, found);
    }
    auto key = [](const Overlap& o) { return std::pair(o.trigger, o.other); };
    auto before = [&](const Overlap& a, const Overlap& b) { return key(a) < key(b); };
    std::sort(found.begin(), found.end(), before);
    found.erase(
        std::unique(found.begin(), found.end(), [&](const Overlap& a, const Overlap& b) { return key(a) == key(b); }),
        found.end());

    // Every overlap found is one of a moved collider; those it had before
    // are let go. Only when some moved or departed collider was inside
    // anything (or was a trigger with something inside) does the pass look
    // at all the overlaps kept.
    bool anyInside = removedInside > 0;
    for (ColliderProxy* p : movedProxies) anyInside = anyInside || p->insideCount > 0;
    std::vector<TriggerEntry> entries;
    auto enter = [&](const Overlap& o) {
        entries.push_back({Ref<Collider>(o.triggerProxy->collider), Ref<Collider>(o.otherProxy->collider)});
    };
    if (anyInside) {
        auto left = [&](std::uint64_t id) { return std::binary_search(removedIds.begin(), removedIds.end(), id); };
        std::vector<Overlap>& now = stillInside;
        now.clear();
        for (const Overlap& o : inside) {
            const bool triggerLeft = left(o.trigger), otherLeft = left(o.other);
            if (!triggerLeft && !otherLeft && !o.triggerProxy->moved && !o.otherProxy->moved) {
                now.push_back(o);
                continue;
            }
            if (!triggerLeft) --o.triggerProxy->insideCount;
            if (!otherLeft) --o.otherProxy->insideCount;
        }
        for (const Overlap& o : found)
            if (!std::binary_search(inside.begin(), inside.end(), o, before)) enter(o);
        inside.swap(now);
    } else {
        for (const Overlap& o : found) enter(o);  // none of these was inside anything
    }
    for (const Overlap& o : found) {
        ++o.triggerProxy->insideCount;
        ++o.otherProxy->insideCount;
    }
    if (!found.empty()) {  // merged into a kept list: an in-place merge takes a buffer
        stillInside.clear();
        std::merge(inside.begin(), inside.end(), found.begin(), found.end(), std::back_inserter(stillInside), before);
        inside.swap(stillInside);
    }
    for (ColliderProxy* p : movedProxies) {
        p->moved = false;
        p->movedAt = ColliderProxy::kUnlisted;
    }
    movedProxies.clear();
    removedIds.clear();
    removedInside = 0;
    return entries;
}

// The triggers that stood still and whose broadphase bounds meet a moved
// object's, as a walk of the broadphase finds them: a leaf is reached
// exactly when its own bounds meet the ones asked about.
void PhysicsWorld::Impl::findStillTriggers(const btCollisionObject& moved) {
    stillTriggers.clear();
    auto still = [](const ColliderProxy& p) { return p.trigger && p.objectInWorld && !p.moved; };
    const btBroadphaseProxy* handle = moved.getBroadphaseHandle();
    constexpr std::size_t kFewTriggers = 32;
    if (triggersInWorld.size() > kFewTriggers) {
        struct StillTriggers : btBroadphaseAabbCallback {
            StillTriggers(std::vector<ColliderProxy*>& into, decltype(still) test) : found(into), isStill(test) {}
            std::vector<ColliderProxy*>& found;
            decltype(still) isStill;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (object->getUserIndex() != kColliderTag) return true;
                auto* p = static_cast<ColliderProxy*>(object->getUserPointer());
                if (isStill(*p)) found.push_back(p);
                return true;
            }
        } walk(stillTriggers, still);
        broadphase.aabbTest(handle->m_aabbMin, handle->m_aabbMax, walk);
        return;
    }
    const btDbvtVolume bounds = btDbvtVolume::FromMM(handle->m_aabbMin, handle->m_aabbMax);
    for (ColliderProxy* p : triggersInWorld) {
        const auto* leaf = static_cast<const btDbvtProxy*>(p->object->getBroadphaseHandle());
        if (leaf && still(*p) && Intersect(leaf->leaf->volume, bounds)) stillTriggers.push_back(p);
    }
}

// The colliders a trigger overlaps, those of `other` only when given.
void PhysicsWorld::Impl::overlapsOf(ColliderProxy& t, const btCollisionObject* other, std::vector<Overlap>& out) {
    TriggerOverlaps overlaps(*this, *t.object, touching);
    if (other)
        dynamics.contactPairTest(t.object.get(), const_cast<btCollisionObject*>(other), overlaps);
    else
        dynamics.contactTest(t.object.get(), overlaps);
    for (ColliderProxy* o : overlaps.found)
        if (canEnter(t, *o)) out.push_back({t.id, o->id, &t, o});
}

}  // namespace Kelvane::Engine
