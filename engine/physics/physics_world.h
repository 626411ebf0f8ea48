#pragma once
// The physics world: a frame system over Bullet that holds every active
// collider and rigid body, steps the simulation, reports trigger entries and
// answers ray and line casts. Install one per World:
//
//   PhysicsWorld physics(world);   // adds itself as a frame system and as
//                                  // the service world.service<PhysicsWorld>()
//
// and destroy it before the world. Colliders and bodies join it when they
// become active and leave it when they are deactivated or destroyed.
//
// Stepping: fixed steps of `fixedTimeStep` scaled seconds (default 0.02),
// taken from the scaled frame time in the world's physics phase, at most
// `maxStepsPerFrame` per frame (time beyond that is dropped); at time scale 0
// nothing moves. With a fixed frame time a headless run is deterministic.
// Each step: placements of moved colliders and kinematic bodies are taken
// from their objects, pending forces are applied, Bullet advances by one
// fixed step, dynamic bodies write their placement back to their objects,
// then trigger entries are delivered.
//
// Triggers: a collider enters a trigger when, after a step, their shapes
// overlap and did not after the previous step (or it was not taking part
// then). Each entry is reported once, through World::deliverTriggerEnter to
// the trigger's object, with the entering collider as the argument; staying
// inside reports nothing more; leaving and coming back is a new entry.
// Any collider, a trigger too, can enter a trigger; colliders of the same
// object or of the same rigid body never enter each other; a disabled or
// inactive collider is inside nothing.
//
// Queries see the current placements: moved colliders are brought in step
// first. By default they skip triggers. A collider's fields (shape, center,
// trigger flag) are read when it joins, again at the first query or step
// after that (code sets them right after adding the component), and at the
// next step after code assigns one (ColliderField); a mesh collider's
// triangles, which other components give, before every step; a body's
// settings before every step.
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/math/ray.h"
#include "engine/physics/raycast_hit.h"

namespace Kelvane::Engine {

class Collider;
class RigidBody;

enum class TriggerHits { Ignore, Collide };

// Which placements of the colliders a query sees. Current brings every moved
// collider up to date first (a walk of the scene trees in which something
// moved since the last query); AsSynced takes them as the last
// physics step or query left them, for many short queries in one frame whose
// movers carry no colliders of their own (projectiles sweeping their paths).
enum class ColliderPlacements { Current, AsSynced };

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    float fixedTimeStep = 0.02f;
    int maxStepsPerFrame = 8;
};

class PhysicsWorld : public WorldSystem {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(World& world, PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world installed in `world`, or null.
    static PhysicsWorld* of(const World& world) { return world.service<PhysicsWorld>(); }

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);
    float fixedTimeStep() const { return settings_.fixedTimeStep; }
    void setFixedTimeStep(float seconds);  // ignored unless > 0
    int maxStepsPerFrame() const { return settings_.maxStepsPerFrame; }
    void setMaxStepsPerFrame(int steps) { settings_.maxStepsPerFrame = steps < 1 ? 1 : steps; }

    // The first collider along the ray within maxDistance (a zero or
    // non-finite direction, or a negative distance, finds nothing). A ray
    // that starts inside a collider does not hit that collider.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                      TriggerHits triggers = TriggerHits::Ignore);
    // Every collider along the ray within maxDistance, one hit per collider
    // (its nearest), nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfinity,
                                       TriggerHits triggers = TriggerHits::Ignore);
    // The first collider on the segment from `from` to `to`; the hit's
    // distance is measured from `from`.
    std::optional<RaycastHit> linecast(Vec3 from, Vec3 to, TriggerHits triggers = TriggerHits::Ignore,
                                       ColliderPlacements placements = ColliderPlacements::Current);

    // Takes one fixed step now, outside the frame (tools and tests).
    void simulateStep();
    // Brings moved colliders in step with their objects now (queries and
    // steps do this themselves).
    void syncTransforms();

    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    // WorldSystem.
    void physicsStep(World& world) override;
    void afterJoining(World& world) override;

    // Called by the components themselves.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(RigidBody& body);
    void remove(RigidBody& body);
    // A field of a collider in this world was assigned: its shape is read
    // again before the next step.
    void written(Collider& collider);

    struct Impl;

private:
    std::optional<RaycastHit> firstHit(const Ray& ray, float maxDistance, TriggerHits triggers, bool sync);
    // Bullet's world, made when the first collider or body joins: its
    // collision pools take megabytes to set up, which a world that never
    // holds a collider (listing or checking scenes) should not pay.
    Impl& impl();

    // Freed by the Bullet side that made it (see bullet_side.h).
    struct ImplDeleter {
        void operator()(Impl* impl) const;
    };

    World& world_;
    PhysicsSettings settings_;
    double accumulated_ = 0;
    std::unique_ptr<Impl, ImplDeleter> impl_;
};

}  // namespace Kelvane::Engine
