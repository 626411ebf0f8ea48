#pragma once
// A box: `size` is the edge length along each local axis, around `center`.
#include "engine/physics/collider.h"

namespace Kelvane::Engine {

class BoxCollider : public Collider {
    KLV_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};

    ColliderShape shape() const override;
    static void describe(ClassBuilder<BoxCollider>& c);
};

}  // namespace Kelvane::Engine
