#pragma once
// A box: `size` is the edge length along each local axis, around `center`.
#include "engine/physics/collider.h"

namespace Kelvane::Engine {

class BoxCollider : public Collider {
    KLV_COMPONENT(BoxCollider, Collider)
public:
    ColliderField<Vec3> size{this, Vec3(1, 1, 1)};

    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) : Collider(other), size(this, other.size) {}

    ColliderShape shape() const override;
    static void describe(ClassBuilder<BoxCollider>& c);
};

}  // namespace Kelvane::Engine
