/*
 * Tests whether a mesh's indices and texture coordinates fit its vertices, and sums triangle
 * normals into vertex normals; the sum reads vertices by index unchecked, so it needs a mesh that
 * passes the test.
 */
#include "engine/geometry/mesh_data.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace Kelvane::Engine {

bool MeshData::valid() const {
    if (indices.size() % 3 != 0) return false;
    if (!uvs.empty() && uvs.size() != vertices.size()) return false;
    return std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertices.size(); });
}

std::vector<Vec3> MeshData::vertexNormals() const {
    std::vector<Vec3> normals(vertices.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Twice the triangle's area, along the way it faces.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Normals that cancel out also sum to zero, and normalizing a zero vector would divide by
    // zero.
    for (Vec3& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
    return normals;
}

}  // namespace Kelvane::Engine
