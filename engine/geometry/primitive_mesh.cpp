/*
 * Generates six basic shapes as triangle meshes and finds them by enum value or by name. Shape
 * functions feed a builder that keeps positions and texture coordinates in step and turns each
 * triangle to a given outward direction, so they need not work out the winding themselves. The
 * first request for a mesh generates all six, and later requests share the results. One table
 * drives both the name lookups and that generation.
 */
#include "engine/geometry/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/math.h"

namespace Kelvane::Engine {

namespace {

struct Named {
    PrimitiveMesh mesh;
    const char* name;
};
// The order must match the enum's values counted from 0: primitiveMeshData fills its slots in this
// order but picks one by enum value.
constexpr std::array<Named, 6> kNames{{{PrimitiveMesh::Cube, "cube"},
                                       {PrimitiveMesh::Sphere, "sphere"},
                                       {PrimitiveMesh::Capsule, "capsule"},
                                       {PrimitiveMesh::Cylinder, "cylinder"},
                                       {PrimitiveMesh::Plane, "plane"},
                                       {PrimitiveMesh::Quad, "quad"}}};

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole (even)

class Builder {
public:
    std::uint32_t vertex(Vec3 v, Vec2 uv) {
        mesh_.vertices.push_back(v);
        mesh_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }
    // Wound so that it faces along `outward`; degenerate ones are skipped.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
        const auto& v = mesh_.vertices;
        Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
        // The squared length of n is (2 * area)², so triangles under an area of about 5e-7 are
        // dropped. This removes the collapsed half of each quad at a pole of a round shape.
        if (glm::dot(n, n) < 1e-12f) return;
        // Swapping two corners reverses the cross product. Only the sign of the dot product
        // counts, so `outward` need not be of unit length.
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // The corners must go round the edge in either direction, as the split runs along the diagonal
    // a to c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vec3 outward) {
        triangle(a, b, c, outward);
        triangle(a, c, d, outward);
    }
    Vec3 at(std::uint32_t i) const { return mesh_.vertices[i]; }
    MeshData take() { return std::move(mesh_); }

private:
    MeshData mesh_;
};

// Faces away from the centre line segment [−h, h] on y (a point for h 0).
Vec3 awayFromAxis(Vec3 p, float h) { return p - Vec3(0, std::clamp(p.y, -h, h), 0); }

MeshData cube() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Four new vertices a face, 24 in all: sharing corners between faces would blend their
            // normals and leave no room for separate texture coordinates.
            std::uint32_t corner[4];
            // Walks round the face: for axis 0 and side 0.5, (y, z) goes (-0.5, -0.5), (0.5,
            // -0.5), (0.5, 0.5), (-0.5, 0.5).
            const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int k = 0; k < 4; ++k) {
                Vec3 p(0);
                p[axis] = side;
                p[u] = us[k];
                p[v] = vs[k];
                // Each face shows the whole texture, upright on the sides.
                corner[k] = b.vertex(
                    p, axis == 1 ? Vec2(p.x + 0.5f, p.z + 0.5f) : Vec2((axis == 0 ? p.z : p.x) + 0.5f, p.y + 0.5f));
            }
            Vec3 outward(0);
            outward[axis] = side;
            b.quad(corner[0], corner[1], corner[2], corner[3], outward);
        }
    return b.take();
}

// Rings of `radius` from the top pole to the bottom one; the upper half is
// raised by `halfSegment`, the lower half lowered (a capsule; 0 a sphere).
MeshData roundShape(float radius, float halfSegment) {
    Builder b;
    std::vector<std::pair<float, float>> rings;  // (polar angle, y offset)
    for (int i = 0; i <= kRings / 2; ++i) rings.emplace_back(Math::kPi * i / kRings, halfSegment);
    // Starts again at the equator, so that ring exists twice, at y = halfSegment and y =
    // -halfSegment. For the capsule the band between the two is the straight wall from 0.5 to
    // -0.5.
    for (int i = kRings / 2; i <= kRings; ++i) rings.emplace_back(Math::kPi * i / kRings, -halfSegment);
    // Without a segment the two equators coincide; dropping one leaves 17 rings instead of 18.
    if (halfSegment == 0) rings.erase(rings.begin() + kRings / 2);
    std::vector<std::uint32_t> index;
    for (auto [theta, offset] : rings)
        for (int j = 0; j <= kSegments; ++j) {
            float phi = 2 * Math::kPi * j / kSegments;
            index.push_back(b.vertex({radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta) + offset,
                                      radius * std::sin(theta) * std::sin(phi)},
                                     {static_cast<float>(j) / kSegments, 1 - theta / Math::kPi}));
        }
    const std::size_t row = kSegments + 1;
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (std::size_t j = 0; j < static_cast<std::size_t>(kSegments); ++j) {
            std::uint32_t a = index[r * row + j], c = index[(r + 1) * row + j];
            std::uint32_t bb = index[r * row + j + 1], d = index[(r + 1) * row + j + 1];
            // The middle of the diagonal a to d stands for the whole quad when its outward
            // direction is chosen.
            Vec3 mid = (b.at(a) + b.at(d)) * 0.5f;
            b.quad(a, bb, d, c, awayFromAxis(mid, halfSegment));
        }
    return b.take();
}

MeshData cylinder() {
    Builder b;
    const float r = 0.5f, h = 1.0f;
    // The caps have their own rim vertices, so the side's normals stay
    // horizontal and the caps' flat.
    std::uint32_t top = b.vertex({0, h, 0}, {0.5f, 0.5f}), bottom = b.vertex({0, -h, 0}, {0.5f, 0.5f});
    std::vector<std::uint32_t> upper, lower, upperRim, lowerRim;
    for (int j = 0; j <= kSegments; ++j) {
        float phi = 2 * Math::kPi * j / kSegments;
        float c = std::cos(phi), s = std::sin(phi), u = static_cast<float>(j) / kSegments;
        upper.push_back(b.vertex({r * c, h, r * s}, {u, 1}));
        lower.push_back(b.vertex({r * c, -h, r * s}, {u, 0}));
        upperRim.push_back(b.vertex({r * c, h, r * s}, {c * 0.5f + 0.5f, s * 0.5f + 0.5f}));
        lowerRim.push_back(b.vertex({r * c, -h, r * s}, {c * 0.5f + 0.5f, s * 0.5f + 0.5f}));
    }
    for (std::size_t j = 0; j < static_cast<std::size_t>(kSegments); ++j) {
        // The sum of two neighbouring rim points, flattened, points out through the middle of the
        // strip between them.
        Vec3 side = b.at(upper[j]) + b.at(upper[j + 1]);
        side.y = 0;
        b.quad(upper[j], upper[j + 1], lower[j + 1], lower[j], side);
        b.triangle(top, upperRim[j], upperRim[j + 1], {0, 1, 0});
        b.triangle(bottom, lowerRim[j], lowerRim[j + 1], {0, -1, 0});
    }
    return b.take();
}

// `u` and `v` are half the extents: a `u` of (5, 0, 0) gives a width of 10. They must not be
// parallel, or both triangles are dropped as degenerate.
MeshData flat(Vec3 u, Vec3 v, Vec3 facing) {
    Builder b;
    std::uint32_t a = b.vertex(-u - v, {0, 0}), c = b.vertex(u - v, {1, 0}), d = b.vertex(u + v, {1, 1}),
                  e = b.vertex(-u + v, {0, 1});
    b.quad(a, c, d, e, facing);
    return b.take();
}

MeshData build(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return cube();
        case PrimitiveMesh::Sphere:
            return roundShape(0.5f, 0);
        case PrimitiveMesh::Capsule:
            return roundShape(0.5f, 0.5f);
        case PrimitiveMesh::Cylinder:
            return cylinder();
        case PrimitiveMesh::Plane:
            return flat({5, 0, 0}, {0, 0, 5}, {0, 1, 0});
        case PrimitiveMesh::Quad:
            return flat({0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
    }
    // Reached only by a value outside the enumerators, which gets an empty mesh.
    return {};
}

}  // namespace

// The match is exact, case included: "cube" is found, "Cube" gives nullopt.
std::optional<PrimitiveMesh> primitiveMeshNamed(std::string_view name) {
    for (const Named& n : kNames)
        if (name == n.name) return n.mesh;
    return std::nullopt;
}

const char* toString(PrimitiveMesh mesh) {
    for (const Named& n : kNames)
        if (n.mesh == mesh) return n.name;
    return "?";
}

// Written out apart from kNames, so a change to that table must be repeated here.
const char* primitiveMeshNames() { return "cube, sphere, capsule, cylinder, plane, quad"; }

std::shared_ptr<const MeshData> primitiveMeshData(PrimitiveMesh mesh) {
    // A function-local static is initialized once even when several threads make the first call.
    // Callers share the same const meshes.
    static const std::array<std::shared_ptr<const MeshData>, kNames.size()> meshes = [] {
        std::array<std::shared_ptr<const MeshData>, kNames.size()> all;
        for (std::size_t i = 0; i < kNames.size(); ++i)
            all[i] = std::make_shared<const MeshData>(build(kNames[i].mesh));
        return all;
    }();
    // The value is used as an index without a check, so it must be one of the enumerators in
    // kNames.
    return meshes[static_cast<std::size_t>(mesh)];
}

}  // namespace Kelvane::Engine
