#include "engine/physics/physics_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/geometry/primitive_mesh.h"

namespace Kelvane::Engine {

using namespace detail;

namespace {

// Broadphase groups: solid colliders never pair with each other or with
// triggers while stepping (the trigger pass finds its own overlaps).
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;
constexpr int kTriggerMask = btBroadphaseProxy::SensorTrigger;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kKinematicMask =
    btBroadphaseProxy::AllFilter ^
    (btBroadphaseProxy::SensorTrigger | btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);

constexpr float kLeastMass = 1e-7f;

float usableMass(float mass) { return std::isfinite(mass) ? std::max(mass, kLeastMass) : 1.0f; }

// Bullet damps by (1 − d)^dt; a drag of k slows by 1 / (1 + k dt) per step.
float bulletDamping(float drag, float step) {
    if (!std::isfinite(drag) || drag <= 0 || step <= 0) return 0;
    float perStep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

btTransform placementOf(const Transform& t, Vec3 center, const Quat* worldRotation) {
    return toBullet(worldRotation ? *worldRotation : t.rotation(), t.transformPoint(center));
}

// Every placement here is made from rotations (unit quaternions), whose
// matrices hold numbers within about 1: their rotation read back is finite
// exactly when the matrix is, so the matrix is what is looked at.
bool finiteTransform(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    return isFinite(fromBullet(t.getOrigin())) && isFinite(fromBullet(m[0])) && isFinite(fromBullet(m[1])) &&
           isFinite(fromBullet(m[2]));
}

// A world scale is worked out from a rotation and a matrix that round
// differently, so a turning object's scale wobbles in its last digits though
// nothing scales it (by up to about 1e-6 of it in the demo's animated
// enemies). Within this share of the scale a shape is still the one built,
// rather than built anew at every step.
constexpr float kScaleRounding = 1e-5f;

bool sameScale(Vec3 built, Vec3 now) {
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(now[i] - built[i]) <= kScaleRounding * std::max(std::abs(now[i]), std::abs(built[i]))))
            return false;
    return true;
}

bool sameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis();
}

std::string describe(const Collider& c) { return c.classInfo().name + " of \"" + c.gameObject().path() + "\""; }

// Fewer colliders joining at once go in as they came.
constexpr std::size_t kSpreadFrom = 64;

// Bullet's broadphase tree takes each new leaf down to the nearest one and
// never rebalances: colliders inserted in scene order (a row of targets)
// make a chain as deep as the row is long, and Bullet later moves still ones
// to its second tree one by one in the reverse order. Shuffled (the same
// way every time), each leaf meets an even thinning of the set, in either
// order: the trees stay about 2 log2(n) deep.
void spreadOut(std::vector<ColliderProxy*>& list) {
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    for (std::size_t i = list.size() - 1; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::swap(list[i], list[state % (i + 1)]);
    }
}

}  // namespace

namespace detail {

ChainState chainState(const Transform& from, const Transform* stop) {
    ChainState s;
    std::uint64_t hash = 1469598103934665603ull;
    const Transform* t = &from;
    for (; t && t != stop; t = t->parent()) {
        s.stamp = std::max(s.stamp, t->changeStamp());
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(t)) * 1099511628211ull;
    }
    if (stop && !t) hash ^= 0x9e3779b97f4a7c15ull;  // never met the body: it left it
    s.hash = hash;
    return s;
}

}  // namespace detail

PhysicsWorld::Impl::Impl(World& w, const PhysicsSettings& settings)
    : world(w), gravity(settings.gravity), fixedStep(settings.fixedTimeStep) {
    dynamics.setGravity(toBullet(gravity));
    // Only moving objects need new bounds each step; the rest get theirs
    // when they are placed.
    dynamics.setForceUpdateAllAabbs(false);
    // Overlapping pairs are wanted only by steps: moving a collider should
    // not look for them at once.
    broadphase.m_deferedcollide = true;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        removeBodyFromWorld(*b);
        b->body->velocity_ = fromBullet(b->rigid->getLinearVelocity());
        b->body->angularVelocity_ = fromBullet(b->rigid->getAngularVelocity());
        b->body->proxy_ = nullptr;
    }
    for (auto& p : colliders) {
        removeObject(*p);
        freeShape(*p);
        p->collider->proxy_ = nullptr;
    }
}

// ---- colliders -----------------------------------------------------------------

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (c.proxy_) return;
    std::unique_ptr<ColliderProxy> owned = takeKept(c);
    ColliderProxy& p = *owned;
    p.collider = &c;
    p.transform = &c.transform();
    const bool keptShape = p.usable() && !shapeChanged(p) && sameScale(p.scale, c.transform().lossyScale());
    p.id = nextId++;
    p.index = colliders.size();
    c.proxy_ = &p;
    colliders.push_back(std::move(owned));
    if (componentAs<MeshCollider>(&c)) {
        p.polledAt = polled.size();
        polled.push_back(&p);
    }
    p.freshAt = fresh.size();
    fresh.push_back(&p);
    noteBearers(c.transform());
    markMoved(p);
    if (!keptShape) rebuildShape(p);
    home(p);
    flushBodies();
    structureChanged = true;
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    leaveBody(*p);
    removeObject(*p);
    // Mesh shapes belong to the shared cache; others stay for the return.
    if (!p->usable() || p->built.scaled.kind == ShapeKind::Mesh) freeShape(*p);
    flushBodies();
    c.proxy_ = nullptr;
    if (p->freshAt != ColliderProxy::kUnlisted) fresh[p->freshAt] = nullptr;
    if (p->movedAt != ColliderProxy::kUnlisted) movedProxies[p->movedAt] = nullptr;
    if (p->queryStaleAt != ColliderProxy::kUnlisted) queryStale[p->queryStaleAt] = nullptr;
    if (p->writtenAt != ColliderProxy::kUnlisted) written[p->writtenAt] = nullptr;
    if (p->polledAt != ColliderProxy::kUnlisted) {
        polled[p->polledAt] = polled.back();
        polled[p->polledAt]->polledAt = p->polledAt;
        polled.pop_back();
    }
    leaveQueries(*p);
    removedIds.push_back(p->id);
    removedInside += p->insideCount;
    const std::size_t at = p->index;
    if (at + 1 != colliders.size()) {
        std::swap(colliders[at], colliders.back());
        colliders[at]->index = at;
    }
    c.kept_ = std::move(colliders.back());
    colliders.pop_back();
    structureChanged = true;
    if (colliders.empty() && bodies.empty()) emptyBroadphase();
}

// A collider back in the world takes its old record, Bullet object and
// shape with it; the rest of the record starts afresh (a new id, so the
// overlaps of its last stay are not taken for its own). addCollider tells
// whether the shape still fits.
std::unique_ptr<ColliderProxy> PhysicsWorld::Impl::takeKept(Collider& c) {
    std::unique_ptr<ColliderProxy> p = std::move(c.kept_);
    if (!p) return std::make_unique<ColliderProxy>();
    ColliderProxy blank;
    blank.shape = p->shape;
    blank.trigger = p->trigger;
    blank.scale = p->scale;
    blank.built = std::move(p->built);
    blank.object = std::move(p->object);
    *p = std::move(blank);
    return p;
}

// With nothing left in it (a scene unloaded), the broadphase starts its
// trees afresh: built one insertion at a time, they only ever grow deeper
// over the loads.
void PhysicsWorld::Impl::emptyBroadphase() {
    joining.clear();  // only entries of colliders that left
    bearers = {};
    bearersRemadeAt = 0;
    broadphase.resetPool(&dispatcher);
    broadphase.m_deferedcollide = true;  // the reset turns it off
    joinedSinceTidy = 0;
}

void PhysicsWorld::Impl::report(ColliderProxy& p, const std::string& error) {
    if (error.empty() || error == p.reportedError) return;
    p.reportedError = error;
    world.log().error(describe(*p.collider) + ": " + error + "; it takes no part in physics until that changes");
}

void PhysicsWorld::Impl::freeShape(ColliderProxy& p) {
    if (p.built.shape && p.built.scaled.kind == ShapeKind::Mesh) meshes.release(*p.built.shape);
    p.built = {};
    p.mesh.reset();
}

void PhysicsWorld::Impl::rebuildShape(ColliderProxy& p) {
    // Bullet must not see the old shape again: take it out of the world
    // first (a member's body is rebuilt before anything reads it).
    if (p.body) scheduleRebuild(*p.body);
    removeObject(p);
    freeShape(p);
    const Collider& c = *p.collider;
    p.shape = c.shape();
    p.mesh = c.meshData();
    p.trigger = c.isTrigger;
    p.scale = c.transform().lossyScale();
    if (p.trigger && p.shape.kind == ShapeKind::Mesh) {
        report(p, "a mesh collider cannot be a trigger");
        return;
    }
    p.built = buildShape(p.shape, p.mesh, p.scale, meshes);
    if (p.shape.kind == ShapeKind::Mesh && !p.mesh)
        report(p, std::string("it has no triangles: its mesh (or its object's Renderer's) must be one of ") +
                      primitiveMeshNames() + ", or triangles must be given in code");
    else if (!p.usable())
        report(p, "its shape is unusable: " + p.built.error);
    else
        p.reportedError.clear();
}

bool PhysicsWorld::Impl::shapeChanged(const ColliderProxy& p) const {
    const Collider& c = *p.collider;
    return c.isTrigger != p.trigger || c.shape() != p.shape;
}

// Before a step, a collider's shape is compared with the one built when code
// assigned one of its fields since (ColliderField lists it), and every step
// for mesh colliders, whose triangles other components give. In the order of
// `colliders`, as a pass over every collider would meet them.
void PhysicsWorld::Impl::pollShapes() {
    toCompare.clear();
    for (ColliderProxy* p : written)
        if (p) {
            p->writtenAt = ColliderProxy::kUnlisted;
            toCompare.push_back(p);
        }
    written.clear();
    toCompare.insert(toCompare.end(), polled.begin(), polled.end());
    if (toCompare.empty()) return;
    std::sort(toCompare.begin(), toCompare.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->index < b->index; });
    toCompare.erase(std::unique(toCompare.begin(), toCompare.end()), toCompare.end());
    for (ColliderProxy* p : toCompare)
        if (shapeChanged(*p)) refresh(*p);
}

void PhysicsWorld::Impl::refresh(ColliderProxy& p) {
    rebuildShape(p);
    home(p);
}

BodyProxy* PhysicsWorld::Impl::nearestBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (RigidBody* b = t->gameObject().getComponent<RigidBody>(); b && b->proxy_) return b->proxy_;
    return nullptr;
}

void PhysicsWorld::Impl::home(ColliderProxy& p) {
    markMoved(p);
    BodyProxy* nearest = nearestBody(*p.collider);
    p.nearestBody = nearest;
    const bool joins = nearest && p.usable() && !p.trigger && p.shape.kind != ShapeKind::Mesh;
    BodyProxy* want = joins ? nearest : nullptr;
    if (p.body != want) {
        leaveBody(p);
        if (want) {
            removeObject(p);
            p.body = want;
            want->members.push_back(&p);
            scheduleRebuild(*want);
        }
    }
    if (p.body) {
        p.chain = chainState(p.collider->transform(), &p.body->body->transform());
    } else {
        p.chain = chainState(p.collider->transform());
        placeStandalone(p);
    }
}

void PhysicsWorld::Impl::leaveBody(ColliderProxy& p) {
    if (!p.body) return;
    BodyProxy& b = *p.body;
    scheduleRebuild(b);
    std::erase(b.members, &p);
    p.body = nullptr;
    p.child = -1;
}

void PhysicsWorld::Impl::removeObject(ColliderProxy& p) {
    markMoved(p);
    if (!p.objectInWorld) return;
    if (p.joiningAt != ColliderProxy::kUnlisted) {
        joining[p.joiningAt] = nullptr;
        p.joiningAt = ColliderProxy::kUnlisted;
    } else {
        dynamics.removeCollisionObject(p.object.get());
    }
    p.objectInWorld = false;
    unlistTrigger(p);
}

void PhysicsWorld::Impl::placeStandalone(ColliderProxy& p, const Quat* worldRotation) {
    markMoved(p);
    if (!p.usable()) {
        removeObject(p);
        return;
    }
    const btTransform placement = placementOf(p.collider->transform(), p.shape.center, worldRotation);
    if (!finiteTransform(placement)) {
        removeObject(p);
        report(p, "its object's placement is not a finite number");
        return;
    }
    // A trigger pushes nothing; nor does a collider that rides on a body
    // without shaping it (a mesh), or it would push its own body.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger || p.nearestBody) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.objectInWorld) {
        p.object->setCollisionFlags(flags);
        p.object->setWorldTransform(placement);
        // One still joining gets its bounds as it goes in.
        if (p.joiningAt == ColliderProxy::kUnlisted) dynamics.updateSingleAabb(p.object.get());
        return;
    }
    if (!p.object) {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setUserPointer(&p);
        p.object->setUserIndex(kColliderTag);
    }
    p.object->setCollisionShape(p.built.shape.get());
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(placement);
    // Asleep: the world then leaves its bounds alone until it is moved.
    p.object->forceActivationState(ISLAND_SLEEPING);
    p.objectInWorld = true;
    listTrigger(p);
    p.joiningAt = joining.size();
    joining.push_back(&p);
}

void PhysicsWorld::Impl::takeInJoining() {
    if (joining.empty()) return;
    std::erase(joining, nullptr);
    // A scene's worth goes in spread out; a few at a time count towards the
    // rebuild the next step makes after many joined (see step()).
    if (joining.size() >= kSpreadFrom)
        spreadOut(joining);
    else
        joinedSinceTidy += joining.size();
    for (ColliderProxy* p : joining) {
        p->joiningAt = ColliderProxy::kUnlisted;
        dynamics.addCollisionObject(p->object.get(), p->trigger ? kTriggerGroup : kStaticGroup,
                                    p->trigger ? kTriggerMask : kStaticMask);
    }
    joining.clear();
}

void PhysicsWorld::Impl::syncStandalone(ColliderProxy& p, const FrameOnTheWay& frame) {
    const Transform& t = *p.transform;
    const ChainState now = chainState(t);
    if (now == p.chain) return;
    if (now.hash != p.chain.hash) {  // an ancestor was replaced: maybe a new body
        home(p);
        if (p.body) return;
    }
    p.chain = now;
    const Transform::WorldFrame& placed = frame.get();
    if (!sameScale(p.scale, placed.lossyScale())) {
        rebuildShape(p);
        home(p);
        return;
    }
    placeStandalone(p, &placed.rotation);
}

btTransform PhysicsWorld::Impl::placementInBody(const ColliderProxy& p, const BodyProxy& b,
                                                const Quat* worldRotation) const {
    const Transform& bt = b.body->transform();
    const btTransform body = toBullet(bt.rotation(), bt.position());
    return body.inverse() * placementOf(p.collider->transform(), p.shape.center, worldRotation);
}

void PhysicsWorld::Impl::syncMember(ColliderProxy& p, bool force, const FrameOnTheWay* frame) {
    BodyProxy& b = *p.body;
    const Transform& t = p.collider->transform();
    const ChainState now = chainState(t, &b.body->transform());
    if (now.hash != p.chain.hash) {  // moved out of the body, or under another
        home(p);
        return;
    }
    if (!force && now.stamp <= p.chain.stamp) return;
    p.chain = now;
    const Transform::WorldFrame placed = frame ? frame->get() : t.worldFrame();
    if (!sameScale(p.scale, placed.lossyScale())) {
        rebuildShape(p);
        home(p);
        return;
    }
    if (b.membersChanged || p.child < 0) return;  // the rebuild places it
    const btTransform local = placementInBody(p, b, &placed.rotation);
    if (!finiteTransform(local) || sameTransform(local, p.local)) return;
    p.local = local;
    markMoved(p);
    b.compound->updateChildTransform(p.child, local, true);
    if (b.inWorld) dynamics.updateSingleAabb(b.rigid.get());
}

// ---- bodies --------------------------------------------------------------------

void PhysicsWorld::Impl::addBody(RigidBody& body) {
    if (body.proxy_) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& b = *owned;
    b.body = &body;
    btRigidBody::btRigidBodyConstructionInfo info(usableMass(body.mass), nullptr, &emptyShape);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(kBodyTag);
    const Transform& t = body.transform();
    btTransform placement = toBullet(t.rotation(), t.position());
    if (!finiteTransform(placement)) placement.setIdentity();
    b.rigid->setWorldTransform(placement);
    b.rigid->setInterpolationWorldTransform(placement);
    b.rigid->setLinearVelocity(toBullet(body.velocity_));
    b.rigid->setAngularVelocity(toBullet(body.angularVelocity_));
    b.syncedStamp = t.worldChangeStamp();
    body.proxy_ = &b;
    bodies.push_back(std::move(owned));
    scheduleRebuild(b);
    // Colliders already in the world on or below the body now belong to it.
    for (Collider* c : body.gameObject().getComponentsInChildren<Collider>())
        if (c->proxy_) home(*c->proxy_);
    flushBodies();
    structureChanged = true;
}

void PhysicsWorld::Impl::removeBody(RigidBody& body) {
    BodyProxy* b = body.proxy_;
    if (!b) return;
    removeBodyFromWorld(*b);
    body.velocity_ = fromBullet(b->rigid->getLinearVelocity());
    body.angularVelocity_ = fromBullet(b->rigid->getAngularVelocity());
    body.proxy_ = nullptr;
    std::erase(bodiesToRebuild, b);
    std::vector<ColliderProxy*> members = std::move(b->members);
    b->members.clear();
    for (auto& p : colliders)
        if (p->nearestBody == b) p->nearestBody = nullptr;
    for (ColliderProxy* p : members) {
        p->body = nullptr;
        p->child = -1;
    }
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& u) { return u.get() == b; });
    std::unique_ptr<BodyProxy> dying = std::move(*it);
    bodies.erase(it);
    for (ColliderProxy* p : members) home(*p);  // standalone again, or to a body further up
    flushBodies();
    structureChanged = true;
}

void PhysicsWorld::Impl::scheduleRebuild(BodyProxy& b) {
    removeBodyFromWorld(b);
    if (b.membersChanged && std::find(bodiesToRebuild.begin(), bodiesToRebuild.end(), &b) != bodiesToRebuild.end())
        return;
    b.membersChanged = true;
    bodiesToRebuild.push_back(&b);
}

void PhysicsWorld::Impl::flushBodies() {
    while (!bodiesToRebuild.empty()) {
        BodyProxy* b = bodiesToRebuild.back();
        bodiesToRebuild.pop_back();
        rebuildBody(*b);
    }
}

void PhysicsWorld::Impl::rebuildBody(BodyProxy& b) {
    removeBodyFromWorld(b);
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
    int child = 0;
    for (ColliderProxy* p : b.members) {
        p->chain = chainState(p->collider->transform(), &b.body->transform());
        p->local = placementInBody(*p, b);
        if (!finiteTransform(p->local)) p->local.setIdentity();
        b.compound->addChildShape(p->local, p->built.shape.get());
        p->child = child++;
    }
    b.rigid->setCollisionShape(child > 0 ? static_cast<btCollisionShape*>(b.compound.get()) : &emptyShape);
    b.membersChanged = false;
    markMembersStale(b);
    applySettings(b);
    addBodyToWorld(b);
}

void PhysicsWorld::Impl::applySettings(BodyProxy& b) {
    const RigidBody& body = *b.body;
    btRigidBody& rigid = *b.rigid;
    b.mass = usableMass(body.mass);
    b.kinematic = body.isKinematic;
    b.useGravity = body.useGravity;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        if (rigid.getCollisionShape() != &emptyShape) rigid.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        rigid.setMassProps(b.mass, inertia);
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0);
    }
    rigid.updateInertiaTensor();
    rigid.setGravity(b.useGravity && !b.kinematic ? toBullet(gravity) : btVector3(0, 0, 0));
    rigid.setDamping(bulletDamping(b.drag, fixedStep), bulletDamping(b.angularDrag, fixedStep));
}

bool PhysicsWorld::Impl::settingsChanged(const BodyProxy& b) const {
    const RigidBody& body = *b.body;
    return usableMass(body.mass) != b.mass || body.isKinematic != b.kinematic || body.useGravity != b.useGravity ||
           body.drag != b.drag || body.angularDrag != b.angularDrag;
}

void PhysicsWorld::Impl::addBodyToWorld(BodyProxy& b) {
    if (b.inWorld) return;
    if (b.kinematic)
        dynamics.addRigidBody(b.rigid.get(), kKinematicGroup, kKinematicMask);
    else
        dynamics.addRigidBody(b.rigid.get(), kDynamicGroup, kDynamicMask);
    b.inWorld = true;
    markMembersStale(b);
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyProxy& b) {
    if (!b.inWorld) return;
    dynamics.removeRigidBody(b.rigid.get());
    b.inWorld = false;
    markMembersStale(b);
}

void PhysicsWorld::Impl::syncBodyPlacement(BodyProxy& b) {
    const Transform& t = b.body->transform();
    const std::uint64_t stamp = t.worldChangeStamp();
    if (stamp <= b.syncedStamp) return;
    // The game moved the body's object: the body jumps there.
    b.syncedStamp = stamp;
    markMembersStale(b);
    const btTransform placement = toBullet(t.rotation(), t.position());
    if (finiteTransform(placement)) {
        b.rigid->setWorldTransform(placement);
        if (!b.kinematic) {
            b.rigid->setInterpolationWorldTransform(placement);
            b.rigid->activate(true);
        }
    }
    // The members' scale may have changed with it (a member may leave).
    const std::vector<ColliderProxy*> members = b.members;
    for (ColliderProxy* p : members)
        if (p->body == &b) syncMember(*p, true);
    if (b.inWorld) dynamics.updateSingleAabb(b.rigid.get());
}

void PhysicsWorld::Impl::setGravity(Vec3 g) {
    gravity = g;
    dynamics.setGravity(toBullet(g));
    for (auto& b : bodies) {
        b->rigid->setGravity(b->useGravity && !b->kinematic ? toBullet(g) : btVector3(0, 0, 0));
        if (!b->kinematic) b->rigid->activate(true);
    }
}

void PhysicsWorld::Impl::setFixedStep(float seconds) {
    fixedStep = seconds;
    for (auto& b : bodies)
        b->rigid->setDamping(bulletDamping(b->drag, fixedStep), bulletDamping(b->angularDrag, fixedStep));
}

// ---- keeping in step -------------------------------------------------------------

void PhysicsWorld::Impl::sync(bool settings) {
    const bool moved = structureChanged || !world.changedTrees().empty();
    if (!settings && !moved) return;
    if (settings)
        for (auto& b : bodies)
            if (settingsChanged(*b)) {
                removeBodyFromWorld(*b);
                applySettings(*b);
                addBodyToWorld(*b);
            }
    for (ColliderProxy* p : fresh)
        if (p) {
            p->freshAt = ColliderProxy::kUnlisted;
            if (shapeChanged(*p)) refresh(*p);
        }
    fresh.clear();
    flushBodies();
    if (moved)
        for (auto& b : bodies) syncBodyPlacement(*b);
    if (settings) pollShapes();
    // Placements: only the trees in which something changed, and in them
    // only the subtrees whose stamps are new.
    const std::vector<Transform*>& changed = world.changedTrees();
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (mayHoldColliders(*changed[i])) syncTree(*changed[i], false, nullptr);
    world.forgetChangedTrees();
    flushBodies();
    takeInJoining();
    syncedUpTo = Transform::latestChangeStamp();
    structureChanged = false;
}

void PhysicsWorld::Impl::noteBearers(const Transform& t) {
    // Remade from the colliders' chains once it holds twice what it held
    // then: as much work over time as noting the chains themselves.
    if (bearers.size() >= bearersRemadeAt) {
        bearers.clear();
        for (const auto& p : colliders)
            for (const Transform* at = p->transform; at; at = at->parent()) bearers.insert(at);
        bearersRemadeAt = 2 * bearers.size() + 256;
    }
    for (const Transform* at = &t; at; at = at->parent()) bearers.insert(at);
}

// A collider's world frame is worked out from its parent's, met on the way
// down, rather than with walks up its parent chain. Subtrees without
// colliders are passed over: their placements are read by nobody here.
// Only called for placements that may hold colliders (mayHoldColliders).
bool PhysicsWorld::Impl::syncTree(const Transform& t, bool moved, const FrameOnTheWay* parentFrame) {
    const bool reshaped = t.contentChangeStamp() > syncedUpTo;
    if (!moved && t.treeChangeStamp() <= syncedUpTo) return true;  // not reshaped either: a bearer
    moved = moved || t.changeStamp() > syncedUpTo;
    const FrameOnTheWay frame(t, parentFrame);
    bool holds = false;
    if (moved || reshaped)
        for (const auto& c : t.gameObject().components())
            if (Collider* collider = componentAs<Collider>(c.get()); collider && collider->proxy_) {
                holds = true;
                if (!moved) continue;
                ColliderProxy& p = *collider->proxy_;
                if (p.body)
                    syncMember(p, false, &frame);
                else
                    syncStandalone(p, frame);
            }
    for (const Transform* child : t.children())
        if (mayHoldColliders(*child) && syncTree(*child, moved, &frame)) holds = true;
    if (!reshaped) return true;
    if (holds) bearers.insert(&t);
    return holds;
}

// ---- Bullet's stepping ----------------------------------------------------------------

void SteppingWorld::updateAabbs() {
    for (const auto& b : bodies_)
        if (b->inWorld && b->rigid->isActive()) updateSingleAabb(b->rigid.get());
}

void SteppingWorld::saveKinematicState(btScalar timeStep) {
    for (const auto& b : bodies_)
        if (b->inWorld && b->kinematic) b->rigid->saveKinematicState(timeStep);
}

bool SteppingWorld::anythingToSimulate() const {
    for (const auto& b : bodies_)
        if (b->inWorld && !b->kinematic && b->rigid->isActive()) return true;
    return false;
}

// ---- lookups -------------------------------------------------------------------------

ColliderProxy* PhysicsWorld::Impl::proxyOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderTag) return static_cast<ColliderProxy*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyTag) return nullptr;
    auto* b = static_cast<BodyProxy*>(object->getUserPointer());
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= b->members.size()) return nullptr;
    ColliderProxy* p = b->members[static_cast<std::size_t>(childIndex)];
    return p->child == childIndex ? p : nullptr;
}

btTransform PhysicsWorld::Impl::worldTransformOf(const ColliderProxy& p) const {
    if (p.body) return p.body->rigid->getWorldTransform() * p.local;
    if (p.object) return p.object->getWorldTransform();
    return btTransform::getIdentity();
}

}  // namespace Kelvane::Engine
