#pragma once
// A static triangle mesh, for level geometry. The triangles come from the
// `mesh` field (a primitive name: "cube", "sphere", "capsule", "cylinder",
// "plane", "quad"), or, when it is empty, from the first mesh source on the
// same object (a renderer's primitive, or a model's mesh given to the
// renderer), or from triangles given in code with setMesh(). It never
// gives a rigid body its form: below a RigidBody it only follows the
// object's placement and pushes nothing (rays and triggers still find it).
// It cannot be a trigger. Rays hit both faces of its triangles.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/physics/collider.h"

namespace Kelvane::Engine {

struct MeshData;
class MeshSource;

class MeshCollider : public Collider {
    KLV_COMPONENT(MeshCollider, Collider)
public:
    std::string mesh;

    // Triangles given in code take precedence over the `mesh` field.
    void setMesh(std::shared_ptr<const MeshData> triangles) { triangles_ = std::move(triangles); }
    // The triangles in use, or null when there are none (the physics world
    // then logs an error and leaves the collider out).
    std::shared_ptr<const MeshData> triangles() const;

    ColliderShape shape() const override;
    std::shared_ptr<const MeshData> meshData() const override { return triangles(); }
    static void describe(ClassBuilder<MeshCollider>& c);

private:
    std::shared_ptr<const MeshData> triangles_;
    // The mesh source found on the object, kept while the object's tree
    // stamp stays (components joining, leaving or being destroyed raise it):
    // the physics world asks for the triangles before every step.
    mutable const MeshSource* source_ = nullptr;
    mutable const GameObject* sourceOf_ = nullptr;
    mutable std::uint64_t sourceStamp_ = 0;
};

}  // namespace Kelvane::Engine
