#include "engine/window/gl_primitive_meshes.h"

#include <epoxy/gl.h>

#include <glm/geometric.hpp>
#include <algorithm>
#include <vector>

namespace Kelvane::Engine {

namespace {

constexpr int kFloats = 8;  // position, normal, texture coordinate

std::vector<float> positionsAndNormals(const MeshData& mesh) {
    const std::vector<Vec3> normals = mesh.vertexNormals();
    std::vector<float> out;
    out.reserve(mesh.vertices.size() * kFloats);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3& n = normals[i];
        const Vec3& p = mesh.vertices[i];
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
        out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    return out;
}

}  // namespace

GlPrimitiveMeshes::~GlPrimitiveMeshes() {
    for (Gpu& g : meshes_) {
        if (!g.vao) continue;
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
    }
}

GlPrimitiveMeshes::Gpu& GlPrimitiveMeshes::upload(PrimitiveMesh mesh) {
    Gpu& g = meshes_[static_cast<std::size_t>(mesh)];
    if (g.vao) return g;
    auto data = primitiveMeshData(mesh);
    std::vector<float> vertices = positionsAndNormals(*data);
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(std::uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    g.indexCount = static_cast<int>(data->indices.size());
    return g;
}

int GlPrimitiveMeshes::bind(PrimitiveMesh mesh) {
    Gpu& g = upload(mesh);
    glBindVertexArray(g.vao);
    return g.indexCount;
}

void GlPrimitiveMeshes::draw(PrimitiveMesh mesh) {
    const int count = bind(mesh);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
}

float GlPrimitiveMeshes::radius(PrimitiveMesh mesh) {
    static const std::array<float, 6> radii = [] {
        std::array<float, 6> r{};
        for (std::size_t i = 0; i < r.size(); ++i)
            for (const Vec3& v : primitiveMeshData(static_cast<PrimitiveMesh>(i))->vertices)
                r[i] = std::max(r[i], glm::length(v));
        return r;
    }();
    return radii[static_cast<std::size_t>(mesh)];
}

}  // namespace Kelvane::Engine
