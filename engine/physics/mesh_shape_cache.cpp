/*
 * Builds a Bullet triangle tree the first time a mesh is asked for and hands out scaled shapes
 * that point to it. Each shape counts as one user until it is released by its address; the last
 * release destroys the tree.
 */
#include "engine/physics/mesh_shape_cache.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/bullet_math.h"

namespace Kelvane::Engine::detail {

MeshShapeCache::~MeshShapeCache() = default;

std::unique_ptr<btCollisionShape> MeshShapeCache::acquire(const std::shared_ptr<const MeshData>& mesh, Vec3 scale) {
    Entry& entry = entries_[mesh.get()];
    if (!entry.tree) {
        // Bullet keeps raw pointers into the index and vertex arrays, so the entry must own the
        // mesh as long as the tree.
        entry.mesh = mesh;
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(mesh->triangleCount());
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
        part.m_numVertices = static_cast<int>(mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        entry.triangles = std::make_unique<btTriangleIndexVertexArray>();
        entry.triangles->addIndexedMesh(part, PHY_INTEGER);
        entry.tree = std::make_unique<btBvhTriangleMeshShape>(entry.triangles.get(), true);
    }
    ++entry.users;
    auto shape = std::make_unique<btScaledBvhTriangleMeshShape>(entry.tree.get(), toBullet(scale));
    owners_[shape.get()] = mesh.get();
    return shape;
}

void MeshShapeCache::release(const btCollisionShape& shape) {
    auto owner = owners_.find(&shape);
    if (owner == owners_.end()) return;
    // Looked up before the erase below, which invalidates `owner`.
    auto entry = entries_.find(owner->second);
    owners_.erase(owner);
    // Members die in reverse order: tree, triangles, then the mesh they point into.
    if (entry != entries_.end() && --entry->second.users == 0) entries_.erase(entry);
}

}  // namespace Kelvane::Engine::detail
