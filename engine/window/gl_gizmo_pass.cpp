/*
 * Expands lines, balls and boxes into one list of coloured endpoints on the CPU, then uploads and
 * draws it with a single GL_LINES call. init has to succeed before draw, since draw relies on the
 * program, vertex array and buffer made there. The list is rebuilt on each draw, and segment adds
 * two vertices at a time, so consecutive pairs stay separate lines.
 */
#include "engine/window/gl_gizmo_pass.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/math/math.h"

namespace Kelvane::Engine {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
uniform mat4 viewProjection;
out vec4 tint;
void main() {
    tint = colour;
    gl_Position = viewProjection * vec4(position, 1.0);
}
)";

const char* kFragment = R"(
in vec4 tint;
out vec4 fragColor;
void main() { fragColor = tint; }
)";

// Each chord spans 15 degrees, so one ball costs 3 circles x 24 chords x 2 = 144 vertices.
constexpr int kCircleSegments = 24;

}  // namespace

GlGizmoPass::~GlGizmoPass() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlGizmoPass::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

void GlGizmoPass::segment(Vec3 a, Vec3 b, Color c) {
    vertices_.push_back({a, c});
    vertices_.push_back({b, c});
}

void GlGizmoPass::draw(const DebugDrawCollector& shapes, const glm::mat4& viewProjection) {
    vertices_.clear();
    for (const auto& l : shapes.lines) segment(l.from, l.to, l.color);
    for (const auto& b : shapes.balls) {
        // Three great circles, one around each axis.
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < kCircleSegments; ++i) {
                // For axis 0 the circle lies in y and z, its own axis staying 0. At k = 24 the
                // angle is a full turn, which closes the circle.
                auto point = [&](int k) {
                    const float a = 2 * Math::kPi * static_cast<float>(k) / kCircleSegments;
                    Vec3 p(0);
                    p[(axis + 1) % 3] = std::cos(a) * b.radius;
                    p[(axis + 2) % 3] = std::sin(a) * b.radius;
                    return b.centre + p;
                };
                segment(point(i), point(i + 1), b.color);
            }
    }
    for (const auto& box : shapes.boxes) {
        const Vec3 h = box.size * 0.5f;
        // Bits 0, 1 and 2 of i pick the positive side in x, y and z: corner 5 is +x, -y, +z.
        auto corner = [&](int i) {
            return box.centre + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        };
        // Two corners share an edge when one bit differs. Going only from a clear bit to a set one
        // gives each of the 12 edges once: corner 0 starts three, corner 7 none.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit)) segment(corner(i), corner(i | bit), box.color);
    }
    if (vertices_.empty()) return;
    program_.use();
    glUniformMatrix4fv(program_.uniform("viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace Kelvane::Engine
