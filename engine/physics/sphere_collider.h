#pragma once
// A ball of `radius` around `center`.
#include "engine/physics/collider.h"

namespace Kelvane::Engine {

class SphereCollider : public Collider {
    KLV_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f;

    ColliderShape shape() const override;
    static void describe(ClassBuilder<SphereCollider>& c);
};

}  // namespace Kelvane::Engine
