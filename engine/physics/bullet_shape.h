#pragma once
// Builds the Bullet shape of a collider for a given world scale, and answers
// the exact questions rays ask of it in the shape's own space: does it hold
// a point, and what is the surface normal at a point on it. Internal to the
// physics module.
#include <memory>
#include <optional>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider_shape.h"
#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine::detail {

class MeshShapeCache;

// The collider's shape with the scale applied, centred on its own origin
// (the collider's `center` is part of the placement, not of the shape).
struct ScaledShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                 // sphere, capsule
    float halfSegment = 0.5f;            // capsule: centre to the centre of a cap
    int axis = 1;                        // capsule
    Vec3 meshScale{1, 1, 1};             // mesh: scale of the triangles
};

struct BuiltShape {
    ScaledShape scaled;
    std::unique_ptr<btCollisionShape> shape;  // null when the shape is unusable
    std::string error;                        // why it is unusable
};

// `mesh` holds the triangles of a mesh shape; release a built mesh shape
// through the cache.
BuiltShape buildShape(const ColliderShape& shape, const std::shared_ptr<const MeshData>& mesh, Vec3 scale,
                      MeshShapeCache& meshes);

// In the shape's own space (mesh shapes hold no points).
bool shapeContains(const ScaledShape& shape, Vec3 local);

// Where a ray from a point outside the shape (see shapeContains) first meets
// a box, ball or capsule: the distance along the unit direction and the
// outward normal there.
struct ShapeEntry {
    float distance = 0;
    Vec3 normal{0, 1, 0};
};
std::optional<ShapeEntry> rayEnter(const ScaledShape& shape, Vec3 origin, Vec3 direction);

}  // namespace Kelvane::Engine::detail
