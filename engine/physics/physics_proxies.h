#pragma once
// What the physics world keeps for each collider and rigid body it holds.
// Internal to the physics module.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/bullet_shape.h"
#include "engine/physics/collider_shape.h"

namespace Kelvane::Engine {
class Collider;
class RigidBody;
class Transform;
}  // namespace Kelvane::Engine

namespace Kelvane::Engine::detail {

// Bullet's user index on collision objects tells which proxy the user
// pointer is.
enum ProxyTag : int { kColliderTag = 1, kBodyTag = 2 };

struct BodyProxy;

// Where a placement was when last read: the newest change stamp along its
// parent chain and a fingerprint of the chain itself (it changes when an
// ancestor is replaced).
struct ChainState {
    std::uint64_t stamp = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const ChainState&, const ChainState&) = default;
};
// Walks from `from` up to `stop` (excluded) or the root.
ChainState chainState(const Transform& from, const Transform* stop = nullptr);

struct ColliderProxy {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's, at hand
    std::uint64_t id = 0;                  // unique for the life of the physics world
    std::size_t index = 0;                 // in Impl::colliders
    ColliderShape shape;                   // as last built
    std::shared_ptr<const MeshData> mesh;
    bool trigger = false;  // as last built
    Vec3 scale{1, 1, 1};   // the world scale the shape was built for
    BuiltShape built;
    std::string reportedError;  // the last error logged, so each is logged once

    // Standalone: its own collision object. Member: a child of its body's
    // compound shape.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    BodyProxy* body = nullptr;
    int child = -1;                    // index in the body's compound, or −1
    btTransform local;                 // member: placement in the body's space
    BodyProxy* nearestBody = nullptr;  // member or not: the body it moves with
    ChainState chain;
    // Placed, reshaped, taken out or re-homed since the last trigger pass:
    // its overlaps are found again; every other pair keeps what it had.
    bool moved = false;
    std::size_t insideCount = 0;  // overlaps after the last step it takes part in, either way
    // Where it stands in Impl::fresh and Impl::movedProxies while listed
    // there, so leaving clears its entry without a search.
    static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);
    std::size_t freshAt = kUnlisted;
    std::size_t movedAt = kUnlisted;
    // Where it stands in Impl::written since code assigned one of its
    // fields, and in Impl::polled when its shape is compared every step.
    std::size_t writtenAt = kUnlisted;
    std::size_t polledAt = kUnlisted;
    // Its place in Impl::joining while its object waits to go into Bullet's
    // world (objectInWorld is already true then).
    std::size_t joiningAt = kUnlisted;
    // Its place in Impl::triggersInWorld while it is a trigger with its
    // object in the world.
    std::size_t triggerAt = kUnlisted;
    // Its place among what rays can hit (QueryTree slot, or ~0 while rays
    // cannot hit it), and in Impl::queryStale while its entry there is due
    // to be brought up to date.
    std::uint32_t querySlot = ~0u;
    std::size_t queryStaleAt = kUnlisted;

    bool usable() const { return built.shape != nullptr; }
    bool member() const { return body != nullptr; }
};

struct BodyProxy {
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> members;
    bool inWorld = false;
    bool membersChanged = true;  // the compound must be rebuilt
    std::uint64_t syncedStamp = 0;
    // The settings as applied.
    float mass = 1;
    float drag = 0;
    float angularDrag = 0;
    bool kinematic = false;
    bool useGravity = true;
};

}  // namespace Kelvane::Engine::detail
