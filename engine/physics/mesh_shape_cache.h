#pragma once
// One Bullet triangle-mesh tree per set of triangles, shared by every mesh
// collider that uses them (each scales it by its own scale). A tree lives
// while some collider's shape uses it. Internal to the physics module.
#include <memory>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

#include "engine/geometry/mesh_data.h"

namespace Kelvane::Engine::detail {

class MeshShapeCache {
public:
    MeshShapeCache() = default;
    MeshShapeCache(const MeshShapeCache&) = delete;
    MeshShapeCache& operator=(const MeshShapeCache&) = delete;
    ~MeshShapeCache();

    // A new scaled shape over the shared tree of `mesh` (which must be
    // valid and hold at least one triangle); release it with release().
    std::unique_ptr<btCollisionShape> acquire(const std::shared_ptr<const MeshData>& mesh, Vec3 scale);

    void release(const btCollisionShape& shape);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const MeshData> mesh;
        std::unique_ptr<btTriangleIndexVertexArray> triangles;
        std::unique_ptr<btBvhTriangleMeshShape> tree;
        int users = 0;
    };
    std::unordered_map<const MeshData*, Entry> entries_;
    std::unordered_map<const btCollisionShape*, const MeshData*> owners_;
};

}  // namespace Kelvane::Engine::detail
