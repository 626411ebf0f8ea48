#pragma once
// A capsule around `center`: a cylinder with a half ball at each end.
// `height` is the length from end to end, caps included (never less than
// 2 × radius); `direction` is the local axis it lies along: 0 x, 1 y, 2 z.
#include "engine/physics/collider.h"

namespace Kelvane::Engine {

class CapsuleCollider : public Collider {
    KLV_COMPONENT(CapsuleCollider, Collider)
public:
    ColliderField<float> radius{this, 0.5f};
    ColliderField<float> height{this, 2.0f};
    ColliderField<int> direction{this, 1};

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other)
        : Collider(other), radius(this, other.radius), height(this, other.height), direction(this, other.direction) {}

    ColliderShape shape() const override;
    static void describe(ClassBuilder<CapsuleCollider>& c);
};

}  // namespace Kelvane::Engine
