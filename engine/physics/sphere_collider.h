/*
 * Holds a ball's radius as a collider field and hands it out through shape().
 */
#pragma once
// A ball of `radius` around `center`.
#include "engine/physics/collider.h"

namespace Kelvane::Engine {

class SphereCollider : public Collider {
    KLV_COMPONENT(SphereCollider, Collider)
public:
    ColliderField<float> radius{this, 0.5f};

    SphereCollider() = default;
    // Built with this, so that the copy's field belongs to the copy, not to other.
    SphereCollider(const SphereCollider& other) : Collider(other), radius(this, other.radius) {}

    ColliderShape shape() const override;
    static void describe(ClassBuilder<SphereCollider>& c);
};

}  // namespace Kelvane::Engine
