#pragma once
// Base of every collider: a shape on a scene object that rays hit, that
// triggers detect and that gives a rigid body its form. A collider takes part
// while it is enabled and its object is active in the hierarchy; it then
// follows its object's world placement (position, rotation and scale), kept
// in step by the physics world before every physics step and every query.
//
// `center` offsets the shape in the object's local space (it scales with the
// object). A trigger (`isTrigger`) pushes nothing and is left out of ray and
// line casts unless a query asks for triggers; every collider that enters it
// is reported once per entry to the components of the trigger's object
// (Component::onTriggerEnter). A collider on an object with a RigidBody, or
// below one, belongs to that body and moves with it.
//
// Scale: boxes scale per axis; spheres take the largest scale component;
// capsules take the scale along their axis for the height and the larger of
// the other two for the radius. A parent's rotation combined with non-uniform
// scale (a skew) is approximated by the scale along each axis.
#include <memory>

#include "engine/core/core.h"
#include "engine/physics/collider_field.h"
#include "engine/physics/collider_shape.h"

namespace Kelvane::Engine {

class RigidBody;
namespace detail {
struct ColliderProxy;
}

class Collider : public Component {
    KLV_COMPONENT(Collider, Component)
public:
    ColliderField<bool> isTrigger{this, false};
    ColliderField<Vec3> center{this, Vec3(0, 0, 0)};

    // The rigid body this collider belongs to: the nearest on its object or
    // an ancestor, or null.
    RigidBody* attachedRigidBody() const;
    // True while the physics world holds this collider.
    bool inPhysicsWorld() const { return proxy_ != nullptr; }

    // The shape in the object's local space, before scaling.
    virtual ColliderShape shape() const = 0;
    // The triangles of a mesh shape (ColliderShape::mesh), kept alive here.
    virtual std::shared_ptr<const MeshData> meshData() const { return nullptr; }

    ~Collider() override;
    void onActivated() override;
    void onDeactivated() override;

    static void describe(ClassBuilder<Collider>& c);

protected:
    Collider();
    // A copy takes the fields, never the physics world's state.
    Collider(const Collider& other);
    // A shape of `kind` around `center`, for the subclass to size.
    ColliderShape shapeOf(ShapeKind kind) const {
        ColliderShape s;
        s.kind = kind;
        s.center = center;
        return s;
    }

private:
    friend class PhysicsWorld;
    friend void detail::colliderFieldWritten(Collider& collider);
    detail::ColliderProxy* proxy_ = nullptr;
    // While out of the physics world: its record there, with the Bullet
    // object and shape, taken back when the collider returns (a revived
    // object allocates nothing) and freed with the collider.
    std::unique_ptr<detail::ColliderProxy> kept_;
};

}  // namespace Kelvane::Engine
