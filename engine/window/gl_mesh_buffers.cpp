/*
 * Interleaves a mesh's positions, normals and texture coordinates in main memory and copies them
 * into new GL buffers tied together by one vertex array. The result is a plain set of GL names
 * without a destructor, so its holder calls release() while the context is current.
 */
#include "engine/window/gl_mesh_buffers.h"

#include <epoxy/gl.h>

namespace Kelvane::Engine {

namespace {
constexpr int kFloats = 8;  // position, normal, texture coordinate
}  // namespace

GlMeshBuffers GlMeshBuffers::upload(const MeshData& mesh, const std::vector<Vec3>& normals,
                                    const std::vector<Vec2>& uvs) {
    std::vector<float> vertices;
    vertices.reserve(mesh.vertices.size() * kFloats);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3& p = mesh.vertices[i];
        // Read without a bounds check, so `normals` needs an entry for each vertex.
        const Vec3& n = normals[i];
        const Vec2 uv = i < uvs.size() ? uvs[i] : Vec2(0);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    GlMeshBuffers g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        // Offsets of 0, 12 and 24 bytes in a 32-byte vertex; the last attribute has two floats.
        glVertexAttribPointer(a, a == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(a * 3 * sizeof(float)));
    }
    glGenBuffers(1, &g.ibo);
    // The vertex array records this binding, so it has to be bound by now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(mesh.indices.size());
    return g;
}

void GlMeshBuffers::release() {
    // A second call stops here, since the reset below zeroes `vao`.
    if (!vao) return;
    const unsigned buffers[] = {vbo, ibo};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    *this = {};
}

}  // namespace Kelvane::Engine
