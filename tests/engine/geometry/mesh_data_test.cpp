#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine {
namespace {

// Two triangles of a bent strip share the edge 1–2: its vertices take the
// area-weighted blend, the others their own face's normal; an unused vertex
// gets straight up.
TEST(MeshData, VertexNormalsBlendTheFacesByAreaAndDefaultUp) {
    MeshData m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {5, 5, 5}};
    // (0, 2, 1) faces +y with area 0.5; (1, 2, 3) is tilted up by moving 3 high.
    m.vertices[3] = {1, 1, 1};
    m.indices = {0, 2, 1, 1, 2, 3};
    const std::vector<Vec3> n = m.vertexNormals();
    ASSERT_EQ(n.size(), m.vertices.size());
    EXPECT_NEAR(n[0].y, 1, 1e-6f);
    // Twice the areas: 1 for the flat face, sqrt(3) for the tilted one.
    const Vec3 tilted{-1, 1, -1};
    EXPECT_NEAR(glm::dot(n[3], glm::normalize(tilted)), 1, 1e-6f);
    const Vec3 blend = glm::normalize(Vec3(0, 1, 0) + tilted);
    EXPECT_NEAR(glm::dot(n[1], blend), 1, 1e-5f);
    EXPECT_NEAR(glm::dot(n[2], blend), 1, 1e-5f);
    EXPECT_EQ(n[4], Vec3(0, 1, 0));
}

}  // namespace
}  // namespace Kelvane::Engine
