#pragma once
// The Bullet side of the physics world: the Bullet objects, a proxy per
// collider and rigid body, and the work of keeping them in step with the
// scene. Internal to the physics module.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/transform.h"
#include "engine/physics/mesh_shape_cache.h"
#include "engine/physics/physics_proxies.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/placement_set.h"
#include "engine/physics/query_tree.h"

namespace Kelvane::Engine {

namespace detail {
// Bullet keeps contact manifolds and collision algorithms in pools made
// up front, touching every entry; past a pool's end it takes heap memory.
// Here only pairs with a moving body make manifolds (solid colliders never
// pair with each other, triggers find their overlaps themselves): the demo
// levels hold at most 1 manifold and 2 algorithms at once. Bullet's 4,096
// of each cost about a thousand page faults per world made; 256 leave
// ample room for piles of bodies.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Bullet's dynamics world, told which objects can move: it would otherwise
// visit every collision object each step to refresh bounds and to save
// kinematic motion, though still colliders get their bounds when placed.
// The world frame of a placement met on the way down a tree, worked out
// once, when a collider on it or below needs it, from its parent's frame
// (the first one met with a walk up the chain). Good only while nothing
// moves: the sync only reads placements.
class FrameOnTheWay {
public:
    FrameOnTheWay(const Transform& t, const FrameOnTheWay* parent) : t_(t), parent_(parent) {}
    const Transform::WorldFrame& get() const {
        if (!known_) {
            frame_ = parent_ ? t_.worldFrameUnder(parent_->get()) : t_.worldFrame();
            known_ = true;
        }
        return frame_;
    }

private:
    const Transform& t_;
    const FrameOnTheWay* parent_;
    mutable Transform::WorldFrame frame_;
    mutable bool known_ = false;
};

class SteppingWorld : public btDiscreteDynamicsWorld {
public:
    SteppingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration, const std::vector<std::unique_ptr<BodyProxy>>& bodies)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), bodies_(bodies) {}
    void updateAabbs() override;
    // True when some dynamic body is awake: only then does a step move anything.
    bool anythingToSimulate() const;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    const std::vector<std::unique_ptr<BodyProxy>>& bodies_;
};
}  // namespace detail

struct PhysicsWorld::Impl {
    Impl(World& world, const PhysicsSettings& settings);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Membership.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);

    // Keeping in step. With `settings`, also re-reads the shapes, trigger
    // flags and body settings (done before each step, not for queries).
    void sync(bool settings);
    // One fixed step; returns the trigger entries it found.
    struct TriggerEntry {
        Ref<Collider> trigger;
        Ref<Collider> other;
    };
    std::vector<TriggerEntry> step();
    void setGravity(Vec3 g);
    void setFixedStep(float seconds);

    // Queries (after sync).
    struct RayFound {
        detail::ColliderProxy* proxy = nullptr;
        float distance = 0;
        Vec3 normal{0, 1, 0};
        Collider* collider = nullptr;  // the proxy's, at hand
    };
    // Nearest first; the list is the world's own, reused by the next cast, so
    // a steady stream of rays allocates nothing.
    const std::vector<RayFound>& castRay(Vec3 origin, Vec3 direction, float maxDistance, bool triggers, bool all,
                                         bool syncFirst = true);
    std::vector<RayFound> rayFound;

    // Lookups used by the Bullet callbacks.
    detail::ColliderProxy* proxyOf(const btCollisionObject* object, int childIndex) const;
    btTransform worldTransformOf(const detail::ColliderProxy& proxy) const;

    World& world;
    btDefaultCollisionConfiguration configuration{detail::collisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::vector<std::unique_ptr<detail::ColliderProxy>> colliders;
    std::vector<std::unique_ptr<detail::BodyProxy>> bodies;
    detail::SteppingWorld dynamics{&dispatcher, &broadphase, &solver, &configuration, bodies};
    btEmptyShape emptyShape;
    detail::MeshShapeCache meshes;
    Vec3 gravity;
    float fixedStep;

    std::vector<detail::BodyProxy*> bodiesToRebuild;
    // Joined since the last sync: their fields are read again then, since
    // code usually sets them right after adding the component. Entries of
    // colliders that left meanwhile are null.
    std::vector<detail::ColliderProxy*> fresh;
    // Assigned a field since the last step (ColliderField); null for ones
    // that left since.
    std::vector<detail::ColliderProxy*> written;
    void markWritten(detail::ColliderProxy& p) {
        if (p.writtenAt != detail::ColliderProxy::kUnlisted) return;
        p.writtenAt = written.size();
        written.push_back(&p);
    }
    // Colliders whose shape comes from other components too (a mesh
    // collider's triangles from its object's renderer): compared every step.
    std::vector<detail::ColliderProxy*> polled;
    std::vector<detail::ColliderProxy*> toCompare;  // scratch of the shape pass
    // Standalone colliders placed since Bullet's world last took objects in
    // (null for ones taken out since): taken in together, once the trees
    // they joined with have come to life and before anything asks Bullet's
    // world, so that a scene's worth can go in an order that keeps Bullet's
    // broadphase trees shallow.
    std::vector<detail::ColliderProxy*> joining;
    void takeInJoining();
    std::uint64_t nextId = 1;
    std::size_t joinedSinceTidy = 0;  // colliders that went in a few at a time since the broadphase was rebuilt
    std::uint64_t syncedUpTo = 0;     // Transform::latestChangeStamp() when last in step
    // Placements with a collider of this world on or below them, and some
    // that had one: the sync goes down a changed tree only into these, and
    // into subtrees whose content changed since it last ran (something may
    // have been put under them, which raises their content stamps). A
    // collider joining notes its chain; the set is made again from the
    // colliders' chains as it grows, which drops placements left behind.
    detail::PlacementSet bearers;
    std::size_t bearersRemadeAt = 0;
    void noteBearers(const Transform& t);
    bool mayHoldColliders(const Transform& t) const {
        return t.contentChangeStamp() > syncedUpTo || bearers.contains(&t);
    }
    bool structureChanged = true;
    // Every overlap after the last step, sorted by (trigger id, other id).
    struct Overlap {
        std::uint64_t trigger, other;
        detail::ColliderProxy *triggerProxy, *otherProxy;
    };
    std::vector<Overlap> inside;
    // Since the last trigger pass: proxies that moved (see ColliderProxy::moved;
    // null for ones that left since) and ids of colliders that left the world.
    std::vector<detail::ColliderProxy*> movedProxies;
    std::vector<std::uint64_t> removedIds;
    std::size_t removedInside = 0;  // overlaps the colliders that left took part in
    // Scratch of the trigger pass, kept so that a pass allocates nothing.
    std::vector<Overlap> found;
    std::vector<Overlap> stillInside;
    std::vector<const btCollisionObject*> movedObjects;
    std::vector<detail::ColliderProxy*> stillTriggers;
    // Triggers whose object is in the world (or joining it), in no set
    // order. While they are few, a moved collider's bounds are tested
    // against each of them, which costs less than a walk of the broadphase.
    std::vector<detail::ColliderProxy*> triggersInWorld;
    void listTrigger(detail::ColliderProxy& p) {
        if (!p.trigger || p.triggerAt != detail::ColliderProxy::kUnlisted) return;
        p.triggerAt = triggersInWorld.size();
        triggersInWorld.push_back(&p);
    }
    void unlistTrigger(detail::ColliderProxy& p) {
        if (p.triggerAt == detail::ColliderProxy::kUnlisted) return;
        triggersInWorld[p.triggerAt] = triggersInWorld.back();
        triggersInWorld[p.triggerAt]->triggerAt = p.triggerAt;
        triggersInWorld.pop_back();
        p.triggerAt = detail::ColliderProxy::kUnlisted;
    }
    void findStillTriggers(const btCollisionObject& moved);
    std::vector<detail::ColliderProxy*> touching;
    void markMoved(detail::ColliderProxy& p) {
        markQueryStale(p);
        if (p.movedAt != detail::ColliderProxy::kUnlisted) return;
        p.moved = true;
        p.movedAt = movedProxies.size();
        movedProxies.push_back(&p);
    }

    // What rays can hit: every collider Bullet's world holds, in a tree of
    // their world bounds, with the placement each was last put in Bullet
    // with. An entry is brought up to date before the next query once its
    // collider's Bullet state changed (placed, reshaped, taken out, its body
    // moved or rebuilt).
    // Each entry holds what the exact test of a box, ball or capsule and its
    // hit read, so that a ray meeting its bounds touches this record only.
    struct alignas(64) QueryItem {
        btTransform world;
        detail::ScaledShape shape;
        detail::ColliderProxy* proxy = nullptr;
        Collider* collider = nullptr;
        bool trigger = false;
    };
    detail::QueryTree queryTree;
    std::vector<QueryItem> queryItems;               // per QueryTree slot
    std::vector<detail::ColliderProxy*> queryStale;  // null for ones that left since
    void markQueryStale(detail::ColliderProxy& p) {
        if (p.queryStaleAt != detail::ColliderProxy::kUnlisted) return;
        p.queryStaleAt = queryStale.size();
        queryStale.push_back(&p);
    }
    void markMembersStale(detail::BodyProxy& b) {
        for (detail::ColliderProxy* m : b.members) markQueryStale(*m);
    }
    void refreshQueries();

private:
    std::unique_ptr<detail::ColliderProxy> takeKept(Collider& c);
    void emptyBroadphase();
    void placeForQueries(detail::ColliderProxy& p);
    void leaveQueries(detail::ColliderProxy& p);
    void rebuildShape(detail::ColliderProxy& p);
    void freeShape(detail::ColliderProxy& p);
    void home(detail::ColliderProxy& p);
    void leaveBody(detail::ColliderProxy& p);
    // With the collider's world rotation when the caller has it at hand.
    void placeStandalone(detail::ColliderProxy& p, const Quat* worldRotation = nullptr);
    void removeObject(detail::ColliderProxy& p);
    void syncStandalone(detail::ColliderProxy& p, const detail::FrameOnTheWay& frame);
    void syncMember(detail::ColliderProxy& p, bool force, const detail::FrameOnTheWay* frame = nullptr);
    // Whether a collider of this world is on or below `t`, as far as the
    // walk and the set of bearers tell; for a `t` that mayHoldColliders.
    bool syncTree(const Transform& t, bool moved, const detail::FrameOnTheWay* parentFrame);
    bool shapeChanged(const detail::ColliderProxy& p) const;
    void pollShapes();
    void refresh(detail::ColliderProxy& p);
    detail::BodyProxy* nearestBody(const Collider& c) const;
    btTransform placementInBody(const detail::ColliderProxy& p, const detail::BodyProxy& b,
                                const Quat* worldRotation = nullptr) const;

    void scheduleRebuild(detail::BodyProxy& b);
    void flushBodies();
    void rebuildBody(detail::BodyProxy& b);
    void applySettings(detail::BodyProxy& b);
    bool settingsChanged(const detail::BodyProxy& b) const;
    void addBodyToWorld(detail::BodyProxy& b);
    void removeBodyFromWorld(detail::BodyProxy& b);
    void syncBodyPlacement(detail::BodyProxy& b);
    void applyPendingForces(detail::BodyProxy& b);
    void writeBack(detail::BodyProxy& b);

    std::vector<TriggerEntry> detectTriggers();
    void overlapsOf(detail::ColliderProxy& trigger, const btCollisionObject* other, std::vector<Overlap>& out);
    void report(detail::ColliderProxy& p, const std::string& error);
};

}  // namespace Kelvane::Engine
