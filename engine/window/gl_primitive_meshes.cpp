/*
 * Keeps one lazily filled slot of GL buffers for each primitive kind, indexed by the enum's value.
 * draw() goes through bind(), which goes through upload(), and that fills the slot on first use.
 */
#include "engine/window/gl_primitive_meshes.h"

#include <epoxy/gl.h>

#include <glm/geometric.hpp>
#include <algorithm>

namespace Kelvane::Engine {

GlPrimitiveMeshes::~GlPrimitiveMeshes() {
    for (GlMeshBuffers& g : meshes_) g.release();
}

GlMeshBuffers& GlPrimitiveMeshes::upload(PrimitiveMesh mesh) {
    GlMeshBuffers& g = meshes_[static_cast<std::size_t>(mesh)];
    // A nonzero name marks a filled slot.
    if (g.vao) return g;
    const auto data = primitiveMeshData(mesh);
    g = GlMeshBuffers::upload(*data, data->vertexNormals(), data->uvs);
    return g;
}

int GlPrimitiveMeshes::bind(PrimitiveMesh mesh) {
    const GlMeshBuffers& g = upload(mesh);
    glBindVertexArray(g.vao);
    return g.indexCount;
}

void GlPrimitiveMeshes::draw(PrimitiveMesh mesh) {
    const int count = bind(mesh);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

float GlPrimitiveMeshes::radius(PrimitiveMesh mesh) {
    // Measured from the vertices on the first call and kept for later ones.
    static const std::array<float, 6> radii = [] {
        std::array<float, 6> r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            for (const Vec3& v : primitiveMeshData(static_cast<PrimitiveMesh>(i))->vertices)
                r[i] = std::max(r[i], glm::length(v));
        return r;
    }();
    return radii[static_cast<std::size_t>(mesh)];
}

}  // namespace Kelvane::Engine
