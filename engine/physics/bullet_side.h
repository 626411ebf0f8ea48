#pragma once
// The physics world's Bullet side (PhysicsWorld::Impl with its shapes, steps
// and queries) as one table of entry points. The front of the physics module
// (the world, the components) calls Bullet only through it, so a program can
// either link the Bullet side in (bulletSide() in bullet_side_linked.cpp) or
// load it, with Bullet, as a module when its first physics world takes a
// collider or body (the headless `kelvane`: app/physics_module.cpp), and
// commands that never simulate never map Bullet. Internal to the physics
// module.
#include <vector>

#include "engine/physics/physics_impl.h"

namespace Kelvane::Engine::detail {

struct BulletSide {
    using Impl = PhysicsWorld::Impl;
    Impl* (*make)(World& world, const PhysicsSettings& settings);
    void (*destroy)(Impl* impl);
    void (*addCollider)(Impl& impl, Collider& collider);
    void (*removeCollider)(Impl& impl, Collider& collider);
    void (*addBody)(Impl& impl, RigidBody& body);
    void (*removeBody)(Impl& impl, RigidBody& body);
    void (*sync)(Impl& impl, bool settings);
    void (*takeInJoining)(Impl& impl);
    std::vector<Impl::TriggerEntry> (*step)(Impl& impl);
    void (*setGravity)(Impl& impl, Vec3 gravity);
    void (*setFixedStep)(Impl& impl, float seconds);
    const std::vector<Impl::RayFound>& (*castRay)(Impl& impl, Vec3 origin, Vec3 direction, float maxDistance,
                                                  bool triggers, bool all, bool syncFirst);
    // btCollisionObject::activate.
    void (*activate)(const btCollisionObject& object, bool force);
};

// The Bullet side this program uses (loaded at the first call where it is a
// module).
const BulletSide& bulletSide();

}  // namespace Kelvane::Engine::detail

// The Bullet side's own table: the one symbol a module of it is asked for.
extern "C" const Kelvane::Engine::detail::BulletSide* kelvaneBulletSide();
