/*
 * Builds each primitive mesh given in the table at the end and measures it: the bounding box must
 * match the half extents, no triangle may be without area, and the winding must give normals that
 * face outward. One test body runs once per table row, so a new mesh is covered only when it gets
 * a row.
 */
#include <gtest/gtest.h>

#include "engine/geometry/primitive_mesh.h"

namespace Kelvane::Engine {
namespace {

struct PrimitiveCase {
    PrimitiveMesh mesh;
    Vec3 halfExtents;
    Vec3 facing;  // flat meshes: the one way every triangle faces; else zero (outward)
};
class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, HaveTheDocumentedSizeAndFaceOutward) {
    auto mesh = primitiveMeshData(GetParam().mesh);
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(mesh->valid());
    ASSERT_GT(mesh->triangleCount(), 0u);
    // The bounds start inside out, so the first vertex sets both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (Vec3 v : mesh->vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    EXPECT_NEAR(glm::length(hi - GetParam().halfExtents), 0, 1e-4f);
    EXPECT_NEAR(glm::length(lo + GetParam().halfExtents), 0, 1e-4f);
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        Vec3 a = mesh->vertices[mesh->indices[3 * t]], b = mesh->vertices[mesh->indices[3 * t + 1]],
             c = mesh->vertices[mesh->indices[3 * t + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(n), 0) << "triangle " << t;
        // The solid meshes are convex and centred on the origin, so a triangle's centre is itself
        // an outward direction. In a flat mesh the centre lies in the triangle's own plane and the
        // dot product would be 0, so the row gives the facing.
        Vec3 expected = GetParam().facing == Vec3(0) ? (a + b + c) / 3.0f : GetParam().facing;
        EXPECT_GT(glm::dot(n, expected), 0) << toString(GetParam().mesh) << " triangle " << t;
    }
    EXPECT_EQ(primitiveMeshNamed(toString(GetParam().mesh)), GetParam().mesh);
}

INSTANTIATE_TEST_SUITE_P(All, Primitives,
                         ::testing::Values(PrimitiveCase{PrimitiveMesh::Cube, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
                                           PrimitiveCase{PrimitiveMesh::Sphere, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
                                           PrimitiveCase{PrimitiveMesh::Capsule, {0.5f, 1, 0.5f}, {0, 0, 0}},
                                           PrimitiveCase{PrimitiveMesh::Cylinder, {0.5f, 1, 0.5f}, {0, 0, 0}},
                                           PrimitiveCase{PrimitiveMesh::Plane, {5, 0, 5}, {0, 1, 0}},
                                           PrimitiveCase{PrimitiveMesh::Quad, {0.5f, 0.5f, 0}, {0, 0, -1}}));

}  // namespace
}  // namespace Kelvane::Engine
