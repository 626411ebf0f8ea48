#pragma once
// What a ray or line cast found: the point where it met a collider's surface,
// the surface normal there (unit length, facing the ray's origin), the
// distance from the ray's origin and the collider. Also the argument of the
// "HitObject" message (MessageArg::record(hit)); a handler takes it as
// `const RaycastHit&`.
#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace Kelvane::Engine {

class RigidBody;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;  // reads empty once the collider is destroyed

    // The collider's scene object and its rigid body, or null.
    GameObject* gameObject() const { return collider ? &collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    RigidBody* rigidBody() const { return collider ? collider->attachedRigidBody() : nullptr; }
};

}  // namespace Kelvane::Engine
