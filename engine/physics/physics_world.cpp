/*
 * Turns scaled frame time into fixed physics steps and passes the work itself on to the side that
 * holds Bullet, reached through detail::bulletSide(). What stays here is the settings, the unspent
 * frame time and the owning pointer to Impl, which the first add() creates. Until then queries
 * find nothing, steps do nothing and new settings are merely stored, to be handed over when Impl
 * is made. In a frame, physicsStep() calls simulateStep() as often as time is due, and each of
 * those advances Bullet before it delivers the trigger entries.
 */
#include "engine/physics/physics_world.h"

#include <cmath>

#include "engine/physics/bullet_side.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_impl.h"
#include "engine/physics/rigid_body.h"

namespace Kelvane::Engine {

namespace {
// Frame time is float seconds; a step is due when the remainder is within
// this of a whole step, so 0.02 × 50 frames makes 50 steps.
constexpr double kStepTolerance = 1e-6;

// `direction` must have unit length, because the distance is multiplied straight into it: origin
// (0,0,0), direction (0,0,1) and distance 3 give the point (0,0,3).
RaycastHit toHit(const PhysicsWorld::Impl::RayFound& f, Vec3 origin, Vec3 direction) {
    RaycastHit hit;
    hit.distance = f.distance;
    hit.point = origin + direction * f.distance;
    hit.normal = f.normal;
    hit.collider.reset(f.collider);
    return hit;
}
}  // namespace

PhysicsWorld::PhysicsWorld(World& world, PhysicsSettings settings) : world_(world), settings_(settings) {
    // The negated comparison also catches NaN, which `<= 0` would let through. With a step of 0
    // the loop in physicsStep() would run to its limit in every frame that has time to spend.
    if (!(settings_.fixedTimeStep > 0)) settings_.fixedTimeStep = PhysicsSettings{}.fixedTimeStep;
    // Goes through the setter so that a limit below 1 is raised to 1.
    setMaxStepsPerFrame(settings_.maxStepsPerFrame);
    world_.addSystem(*this);
    world_.setService<PhysicsWorld>(this);
    // Whatever is active already joins now: bodies first, so that their
    // colliders find them.
    for (RigidBody* b : world_.findObjectsOfType<RigidBody>())
        if (b->isActiveAndEnabled()) add(*b);
    for (Collider* c : world_.findObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) add(*c);
}

PhysicsWorld::~PhysicsWorld() {
    world_.removeSystem(*this);
    // Clears the service only while it still names this object, so a physics world installed later
    // keeps its registration.
    if (world_.service<PhysicsWorld>() == this) world_.setService<PhysicsWorld>(nullptr);
}

void PhysicsWorld::ImplDeleter::operator()(Impl* impl) const { detail::bulletSide().destroy(impl); }

// Only the add() overloads come through here; the other methods test impl_ themselves, so that a
// query or a removal does not set up Bullet's world. Since settings_ is passed as it stands now,
// gravity or step changes made earlier are included.
PhysicsWorld::Impl& PhysicsWorld::impl() {
    if (!impl_) impl_.reset(detail::bulletSide().make(world_, settings_));
    return *impl_;
}

Vec3 PhysicsWorld::gravity() const { return settings_.gravity; }

void PhysicsWorld::setGravity(Vec3 gravity) {
    settings_.gravity = gravity;
    if (impl_) detail::bulletSide().setGravity(*impl_, gravity);
}

void PhysicsWorld::setFixedTimeStep(float seconds) {
    // NaN fails the first test and infinity the second; either way the old step stays in force.
    // Time already accumulated is kept when the step changes.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    settings_.fixedTimeStep = seconds;
    if (impl_) detail::bulletSide().setFixedStep(*impl_, seconds);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, TriggerHits triggers) {
    return firstHit(ray, maxDistance, triggers, true);
}

std::optional<RaycastHit> PhysicsWorld::firstHit(const Ray& ray, float maxDistance, TriggerHits triggers, bool sync) {
    if (!impl_) return std::nullopt;
    // Worked out before the cast, so that it overlaps with it.
    const Vec3 unit = glm::normalize(ray.direction);
    const auto& found = detail::bulletSide().castRay(*impl_, ray.origin, ray.direction, maxDistance,
                                                     triggers == TriggerHits::Collide, false, sync);
    if (found.empty()) return std::nullopt;
    return toHit(found.front(), ray.origin, unit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, TriggerHits triggers) {
    if (!impl_) return {};
    const auto& found = detail::bulletSide().castRay(*impl_, ray.origin, ray.direction, maxDistance,
                                                     triggers == TriggerHits::Collide, true, true);
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    const Vec3 unit = glm::normalize(ray.direction);
    for (const auto& f : found) hits.push_back(toHit(f, ray.origin, unit));
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, TriggerHits triggers,
                                                 ColliderPlacements placements) {
    const Vec3 along = to - from;
    const float length = glm::length(along);
    // Guards the division below: equal end points have no direction. From (0,0,0) to (3,4,0) the
    // length is 5 and the ray direction (0.6,0.8,0), so hit distances are in world units from
    // `from`.
    if (!(length > 0)) return std::nullopt;
    return firstHit(Ray{from, along / length}, length, triggers, placements == ColliderPlacements::Current);
}

void PhysicsWorld::syncTransforms() {
    if (impl_) detail::bulletSide().sync(*impl_, false);
}

std::size_t PhysicsWorld::colliderCount() const { return impl_ ? impl_->colliders.size() : 0; }
std::size_t PhysicsWorld::bodyCount() const { return impl_ ? impl_->bodies.size() : 0; }

void PhysicsWorld::simulateStep() {
    if (!impl_) return;  // nothing has joined: a step moves and finds nothing
    for (auto& entry : detail::bulletSide().step(*impl_)) {
        // An earlier handler may have destroyed or switched off either one.
        Collider* trigger = entry.trigger.get();
        Collider* other = entry.other.get();
        if (trigger && other && trigger->inPhysicsWorld() && other->inPhysicsWorld())
            world_.deliverTriggerEnter(trigger->gameObject(), *other);
    }
}

void PhysicsWorld::physicsStep(World& world) {
    const float dt = world.time().deltaTime();
    // With no frame time nothing is added, and the remainder from earlier frames waits unchanged.
    if (!(dt > 0)) return;
    accumulated_ += dt;
    const double step = settings_.fixedTimeStep;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 takes two steps and leaves about 0.01 for the next
    // frame.
    while (accumulated_ + kStepTolerance >= step && steps < settings_.maxStepsPerFrame) {
        // The tolerance lets a step begin slightly before its time is complete, so the difference
        // can be just below zero; the clamp keeps that debt out of the next frame.
        accumulated_ = std::max(0.0, accumulated_ - step);
        simulateStep();
        ++steps;
    }
    // Reached with a whole step left only when the step limit ended the loop: 0.5 s at 0.02 and 8
    // steps leaves 0.34, which is discarded. A remainder shorter than a step is kept.
    if (accumulated_ >= step) accumulated_ = 0;  // too far behind: drop the rest
}

void PhysicsWorld::afterJoining(World&) {
    if (impl_) detail::bulletSide().takeInJoining(*impl_);
}

void PhysicsWorld::add(Collider& collider) { detail::bulletSide().addCollider(impl(), collider); }
void PhysicsWorld::add(RigidBody& body) { detail::bulletSide().addBody(impl(), body); }

void PhysicsWorld::remove(Collider& collider) {
    if (impl_) detail::bulletSide().removeCollider(*impl_, collider);
}

void PhysicsWorld::remove(RigidBody& body) {
    if (impl_) detail::bulletSide().removeBody(*impl_, body);
}

void PhysicsWorld::written(Collider& collider) {
    // A collider without a proxy has nothing to mark; its fields are read when it joins.
    if (impl_ && collider.proxy_) impl_->markWritten(*collider.proxy_);
}

}  // namespace Kelvane::Engine
