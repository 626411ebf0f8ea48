#pragma once
// Triangles in an object's local space: vertex positions, texture
// coordinates (one per vertex, or none; u right, v up the picture) and, three
// per triangle, indices into the vertices. A triangle (a, b, c) faces along
// cross(b − a, c − a).
#include <cstdint>
#include <vector>

#include "engine/math/types.h"

namespace Kelvane::Engine {

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Indices come in threes and each names a vertex; uvs are none or one a vertex.
    bool valid() const;
    // One unit normal a vertex: the sum of its triangles' normals weighted by
    // their areas; (0, 1, 0) for a vertex of no triangle with an area.
    std::vector<Vec3> vertexNormals() const;
};

}  // namespace Kelvane::Engine
