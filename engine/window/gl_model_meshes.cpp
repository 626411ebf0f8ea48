/*
 * Caches GPU copies of model meshes, keyed by the mesh's address. bind() looks the mesh up,
 * uploads it on a miss and leaves its vertex array bound; dropUnused() and the destructor free
 * entries through release(). Entries hold weak references, so the cache does not keep a mesh alive
 * and can tell a new mesh from a dead one at the same address.
 */
#include "engine/window/gl_model_meshes.h"

#include <epoxy/gl.h>

#include <cstddef>

#include <glm/geometric.hpp>
#include <vector>

#include "engine/render/render_mesh.h"

namespace Kelvane::Engine {

namespace {

// Normals from the faces where the file has none.
std::vector<Vec3> normalsOf(const RenderMesh& mesh) {
    // A normal list of the wrong length is dropped whole and recomputed.
    return mesh.normals.size() == mesh.vertexCount() ? mesh.normals : mesh.triangles->vertexNormals();
}

struct SkinVertex {
    std::uint16_t joints[4];
    Vec4 weights;
};

}  // namespace

GlModelMeshes::~GlModelMeshes() {
    for (auto& [key, g] : meshes_) release(g);
}

void GlModelMeshes::release(Gpu& g) {
    glDeleteBuffers(1, &g.skinVbo);
    g.buffers.release();
}

void GlModelMeshes::dropUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            release(it->second);
            // erase() returns the next entry, so the loop advances only in the other branch.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

GlModelMeshes::Gpu GlModelMeshes::upload(const RenderMesh& mesh) {
    Gpu g;
    const MeshData& t = *mesh.triangles;
    g.buffers = GlMeshBuffers::upload(t, normalsOf(mesh), mesh.uvs);
    if (mesh.skinned()) {
        std::vector<SkinVertex> skin(t.vertices.size());
        for (std::size_t i = 0; i < skin.size(); ++i) {
            for (int c = 0; c < 4; ++c) skin[i].joints[c] = mesh.joints[i][static_cast<std::size_t>(c)];
            skin[i].weights = mesh.weights[i];
        }
        glGenBuffers(1, &g.skinVbo);
        // GlMeshBuffers::upload left its vertex array bound, so attributes 13 and 14 below are
        // recorded into it.
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(SkinVertex)), skin.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(13);
        glVertexAttribIPointer(13, 4, GL_UNSIGNED_SHORT, sizeof(SkinVertex), nullptr);
        glEnableVertexAttribArray(14);
        glVertexAttribPointer(14, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              reinterpret_cast<void*>(offsetof(SkinVertex, weights)));
    }
    return g;
}

int GlModelMeshes::bind(const std::shared_ptr<const RenderMesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end() && it->second.mesh.lock() != mesh) {  // an old mesh's address, reused
        release(it->second);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) {
        Gpu g = upload(*mesh);
        g.mesh = mesh;
        it = meshes_.emplace(mesh.get(), g).first;
    }
    glBindVertexArray(it->second.buffers.vao);
    return it->second.buffers.indexCount;
}

}  // namespace Kelvane::Engine
