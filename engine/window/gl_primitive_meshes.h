#pragma once
// The built-in primitive meshes on the GPU, one vertex array per kind, made
// the first time a kind is drawn: attribute 0 position, 1 normal, 2 texture
// coordinate. Normals are the area-weighted average of the faces meeting at
// each vertex, so the cube (whose faces have their own vertices) stays flat
// and round shapes smooth. Instance attributes (location 3 on) are pointed at
// by the pass that draws, on the bound vertex array.
#include <array>

#include "engine/geometry/primitive_mesh.h"
#include "engine/window/gl_mesh_buffers.h"

namespace Kelvane::Engine {

class GlPrimitiveMeshes {
public:
    GlPrimitiveMeshes() = default;
    ~GlPrimitiveMeshes();
    GlPrimitiveMeshes(const GlPrimitiveMeshes&) = delete;
    GlPrimitiveMeshes& operator=(const GlPrimitiveMeshes&) = delete;

    // Binds the mesh's vertex array; its index count for glDrawElements*.
    int bind(PrimitiveMesh mesh);
    // Binds and draws one copy.
    void draw(PrimitiveMesh mesh);
    // Distance from the origin to the farthest vertex.
    static float radius(PrimitiveMesh mesh);

private:
    GlMeshBuffers& upload(PrimitiveMesh mesh);
    std::array<GlMeshBuffers, 6> meshes_{};
};

}  // namespace Kelvane::Engine
