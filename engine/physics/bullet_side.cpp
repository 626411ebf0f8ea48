/*
 * Fills the table of entry points through which the front of the physics module reaches the Bullet
 * world. Each entry forwards to one call on the world object or on a Bullet object and adds no
 * checks of its own.
 */
#include "engine/physics/bullet_side.h"

#include "engine/physics/physics_impl.h"

namespace Kelvane::Engine::detail {
namespace {

using Impl = PhysicsWorld::Impl;

// Entries are matched by position, so their order must follow the members of BulletSide. The
// lambdas capture nothing, which is what lets them convert to plain function pointers.
const BulletSide kSide{
    [](World& world, const PhysicsSettings& settings) { return new Impl(world, settings); },
    [](Impl* impl) { delete impl; },
    [](Impl& impl, Collider& collider) { impl.addCollider(collider); },
    [](Impl& impl, Collider& collider) { impl.removeCollider(collider); },
    [](Impl& impl, RigidBody& body) { impl.addBody(body); },
    [](Impl& impl, RigidBody& body) { impl.removeBody(body); },
    [](Impl& impl, bool settings) { impl.sync(settings); },
    [](Impl& impl) { impl.takeInJoining(); },
    [](Impl& impl) { return impl.step(); },
    [](Impl& impl, Vec3 gravity) { impl.setGravity(gravity); },
    [](Impl& impl, float seconds) { impl.setFixedStep(seconds); },
    [](Impl& impl, Vec3 origin, Vec3 direction, float maxDistance, bool triggers, bool all,
       bool syncFirst) -> const std::vector<Impl::RayFound>& {
        return impl.castRay(origin, direction, maxDistance, triggers, all, syncFirst);
    },
    [](const btCollisionObject& object, bool force) { object.activate(force); },
};

}  // namespace
}  // namespace Kelvane::Engine::detail

// C linkage keeps the symbol's name unmangled, so a loader can look it up by that name.
extern "C" const Kelvane::Engine::detail::BulletSide* kelvaneBulletSide() { return &Kelvane::Engine::detail::kSide; }
