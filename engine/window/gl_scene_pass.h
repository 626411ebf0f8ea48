#pragma once
// Draws every active, enabled Renderer whose mesh is a built-in primitive,
// seen from a camera: its material's base colour lit by one directional
// light (plus a little ambient light), with its emission colour added.
// Opaque objects first, then those with a base alpha below 1, blended.
// Mesh files are not drawn here.
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/types.h"
#include "engine/window/gl_primitive_meshes.h"
#include "engine/window/gl_program.h"

namespace Kelvane::Engine {

class Renderer;
class World;

class GlScenePass {
public:
    // Direction the light travels in, world space.
    Vec3 lightDirection{0.35f, -1.0f, 0.55f};
    float ambient = 0.4f;

    bool init(std::string& error);
    void draw(const World& world, const glm::mat4& viewProjection);

private:
    GlProgram program_;
    GlPrimitiveMeshes meshes_;
    // This frame's renderers, kept so the sorting allocates nothing.
    std::vector<const Renderer*> opaque_, blended_;
    int mvp_ = -1, model_ = -1, normal_ = -1, color_ = -1, emission_ = -1, light_ = -1, ambient_ = -1;
};

}  // namespace Kelvane::Engine
