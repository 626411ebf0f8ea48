#pragma once
// A mesh brought by a model file, for drawing: triangles (positions and
// indices, also what a mesh collider takes), and per vertex a normal,
// texture coordinates, a tangent where the file has them, and for a skinned
// mesh four joint indices with their weights (summing to 1). Attribute
// arrays are either empty or one entry per vertex.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

struct RenderMesh {
    std::string name;
    std::shared_ptr<const MeshData> triangles;  // never null
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;       // u right, v up the picture
    std::vector<Vec4> tangents;  // w: handedness of the bitangent
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<Vec4> weights;
    Bounds bounds;  // of the positions, in the mesh's own space

    bool skinned() const { return !joints.empty(); }
    std::size_t vertexCount() const { return triangles->vertices.size(); }
};

}  // namespace Kelvane::Engine
