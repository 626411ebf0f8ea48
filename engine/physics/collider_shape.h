#pragma once
// A collider's shape as the physics world reads it: the kind and its sizes in
// the object's local space, before the object's scale is applied.
#include <cstdint>

#include "engine/math/types.h"

namespace Kelvane::Engine {

struct MeshData;

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0, 0, 0};            // offset from the object's origin
    Vec3 size{1, 1, 1};              // box: edge lengths
    float radius = 0.5f;             // sphere, capsule
    float height = 2;                // capsule: end to end, caps included
    int axis = 1;                    // capsule: 0 x, 1 y, 2 z
    const MeshData* mesh = nullptr;  // mesh: the triangles (kept alive by the collider)

    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

}  // namespace Kelvane::Engine
