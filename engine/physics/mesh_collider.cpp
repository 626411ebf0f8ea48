/*
 * Finds the triangles of a mesh collider: those set in code first, then the named primitive, then
 * a mesh source on the same object.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/geometry/mesh_source.h"
#include "engine/geometry/primitive_mesh.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(MeshCollider)

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) { c.field<&MeshCollider::mesh>("mesh"); }

std::shared_ptr<const MeshData> MeshCollider::triangles() const {
    if (triangles_) return triangles_;
    if (!mesh.empty()) {
        if (auto kind = primitiveMeshNamed(mesh)) return primitiveMeshData(*kind);
        // An unknown name gives null and does not fall back to the object's mesh source.
        return nullptr;
    }
    const std::uint64_t stamp = transform().treeChangeStamp();
    // A search that finds nothing is remembered too, so it is not repeated until the stamp or the
    // object changes.
    if (sourceOf_ != &gameObject() || sourceStamp_ != stamp) {
        source_ = nullptr;
        for (const auto& component : gameObject().components())
            if ((source_ = dynamic_cast<const MeshSource*>(component.get()))) break;
        sourceOf_ = &gameObject();
        sourceStamp_ = stamp;
    }
    return source_ ? source_->sourceTriangles() : nullptr;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s = shapeOf(ShapeKind::Mesh);
    s.mesh = triangles().get();
    return s;
}

}  // namespace Kelvane::Engine
