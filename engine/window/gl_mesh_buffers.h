#pragma once
// A mesh's vertex array on the GPU with its own vertex and index buffers:
// attribute 0 position, 1 normal, 2 texture coordinate, interleaved.
#include <vector>

#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine {

struct GlMeshBuffers {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;

    // The triangles of `mesh` with one normal a vertex; a vertex past the
    // end of `uvs` gets (0, 0). Leaves the new vertex array bound.
    static GlMeshBuffers upload(const MeshData& mesh, const std::vector<Vec3>& normals, const std::vector<Vec2>& uvs);
    // Deletes the array and its buffers; nothing to do if none was made.
    void release();
};

}  // namespace Kelvane::Engine
