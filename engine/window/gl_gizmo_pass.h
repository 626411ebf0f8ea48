#pragma once
// Draws the scene editor's debug shapes (lines, balls, wire boxes collected
// from the components' editor drawing) over the game: unlit lines in their
// colours, not hidden by the scene, so a level author sees the route,
// waypoints and paths they laid out.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/debug_draw.h"
#include "engine/window/gl_program.h"

namespace Kelvane::Engine {

class GlGizmoPass {
public:
    GlGizmoPass() = default;
    ~GlGizmoPass();
    GlGizmoPass(const GlGizmoPass&) = delete;
    GlGizmoPass& operator=(const GlGizmoPass&) = delete;

    bool init(std::string& error);
    void draw(const DebugDrawCollector& shapes, const glm::mat4& viewProjection);

private:
    struct Vertex {
        Vec3 position;
        Color color;
    };
    void segment(Vec3 a, Vec3 b, Color c);

    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;  // kept, so a steady frame allocates nothing
};

}  // namespace Kelvane::Engine
