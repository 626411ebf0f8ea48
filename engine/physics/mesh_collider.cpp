#include "engine/physics/mesh_collider.h"

#include "engine/render/primitive_mesh.h"
#include "engine/render/renderer.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(MeshCollider)

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) { c.field<&MeshCollider::mesh>("mesh"); }

std::shared_ptr<const MeshData> MeshCollider::triangles() const {
    if (triangles_) return triangles_;
    std::string_view source = mesh;
    if (source.empty()) {
        if (const Renderer* renderer = gameObject().getComponent<Renderer>()) {
            if (renderer->geometry()) return renderer->geometry()->triangles;
            source = renderer->mesh;
        }
    }
    if (auto kind = primitiveMeshNamed(source)) return primitiveMeshData(*kind);
    return nullptr;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    s.center = center;
    s.mesh = triangles().get();
    return s;
}

}  // namespace Kelvane::Engine
