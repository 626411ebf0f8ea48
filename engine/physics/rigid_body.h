#pragma once
// A rigid body: makes its object (and the colliders on it and below it that
// have no body of their own) move under gravity and forces in the physics
// world. A dynamic body's object follows the simulated placement after every
// physics step; a kinematic body (`isKinematic`) is moved by its object's
// placement, pushes dynamic bodies and is not moved by forces. Changing the
// fields at run time takes effect at the next physics step.
//
// Forces take effect at the next physics step (see PhysicsWorld for the
// step): ForceMode::Force and ::Acceleration act over that one step
// (velocity change = force ÷ mass × step, or acceleration × step);
// ::Impulse and ::VelocityChange change the velocity at the start of that
// step (by impulse ÷ mass, or by the change itself). The centre of mass is
// the object's origin.
#include "engine/core/core.h"

namespace Kelvane::Engine {

namespace detail {
struct BodyProxy;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
    KLV_COMPONENT(RigidBody, Component)
public:
    float mass = 1;             // kilograms; at least 1e-7
    float drag = 0;             // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;

    bool kinematic() const { return isKinematic; }
    void setKinematic(bool on) { isKinematic = on; }

    // World units per second; radians per second about each world axis.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // A force in world axes, through the centre of the body (no turning).
    // Ignored by kinematic bodies.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // A push away from `centre`, like a blast. The push acts along the line
    // from the apparent centre (`centre` lowered by `upwardsModifier` along
    // world up, so that a positive modifier lifts the body) to the body's
    // position, with strength force × (1 − d / radius), where d is the
    // distance from `centre` to the body's position: full at the centre,
    // falling off linearly, nothing at or beyond `radius`. A radius of 0 or
    // less pushes with the full force at any distance. A body exactly at the
    // apparent centre is pushed straight up. Applied with `mode` like
    // addForce.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void onActivated() override;
    void onDeactivated() override;

    static void describe(ClassBuilder<RigidBody>& c);

    RigidBody() = default;
    // A copy takes the fields and the velocity, never the physics state.
    RigidBody(const RigidBody& other);

private:
    friend class PhysicsWorld;
    detail::BodyProxy* proxy_ = nullptr;
    // Kept here while the body is out of the physics world, and handed over
    // to it at the next step.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};  // by ForceMode, for the next step
    Vec3 pendingAcceleration_{0, 0, 0};
    Vec3 pendingImpulse_{0, 0, 0};
    Vec3 pendingVelocityChange_{0, 0, 0};
};

}  // namespace Kelvane::Engine
