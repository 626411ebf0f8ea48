#pragma once
// Meshes brought by model files (RenderMesh) on the GPU: one vertex array
// each, made the first time the mesh is drawn and dropped once the mesh is
// gone. Attributes: 0 position, 1 normal, 2 texture coordinate, and for a
// skinned mesh 13 joint indices and 14 weights (the SKINNED vertex stage).
// Instance attributes (location 3 on) are pointed at by the pass that draws,
// on the bound vertex array.
#include <memory>
#include <unordered_map>

#include "engine/window/gl_mesh_buffers.h"

namespace Kelvane::Engine {

struct RenderMesh;

class GlModelMeshes {
public:
    GlModelMeshes() = default;
    ~GlModelMeshes();
    GlModelMeshes(const GlModelMeshes&) = delete;
    GlModelMeshes& operator=(const GlModelMeshes&) = delete;

    // Binds the mesh's vertex array; its index count for glDrawElements*.
    int bind(const std::shared_ptr<const RenderMesh>& mesh);
    // Frees the arrays of meshes nobody holds any more.
    void dropUnused();
    std::size_t size() const { return meshes_.size(); }

private:
    struct Gpu {
        std::weak_ptr<const RenderMesh> mesh;
        GlMeshBuffers buffers;
        unsigned skinVbo = 0;
    };
    static void release(Gpu& g);
    Gpu upload(const RenderMesh& mesh);
    std::unordered_map<const RenderMesh*, Gpu> meshes_;
};

}  // namespace Kelvane::Engine
