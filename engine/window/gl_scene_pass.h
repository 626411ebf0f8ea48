#pragma once
// Draws the 3D scene seen from a camera: every active, enabled Renderer whose
// mesh is a built-in primitive, the sky and the particles.
//
// Renderers sharing a mesh, a texture and a blending go into one batch drawn
// with one instanced call; batches are drawn sorted by those keys. Opaque
// batches first, then the sky behind them, then blended batches (each one's
// instances back to front), then particles. The batches, their instance
// lists and the GPU buffers are kept between frames, so a steady frame
// allocates nothing; renderers come from the world's RenderRegistry service
// (the scene is scanned each frame without one).
//
// Lighting: the first active directional Light (or the default sun below),
// with a shadow map fitted to the view and softened by filtering; up to
// kMaxPointLights point lights nearest the camera; ambient light from the
// Sky (or a default); the first Fog. Lit in linear space, tone mapped and
// gamma encoded.
//
// A frame is prepare() (gathers and uploads, renders the shadow map into its
// own framebuffer) and then draw() into the caller's bound framebuffer.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/types.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_registry.h"
#include "engine/window/gl_primitive_meshes.h"
#include "engine/window/gl_program.h"

namespace Kelvane::Engine {

class Camera;
class Renderer;
class Texture;
class World;

class GlScenePass {
public:
    static constexpr int kMaxPointLights = 4;

    // The sun of a scene without a directional Light: the way it shines.
    Vec3 lightDirection{0.35f, -1.0f, 0.55f};
    bool shadows = true;
    int shadowMapSize = 2048;
    float shadowDistance = 60;  // world units of the view the shadow map covers

    GlScenePass();
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    bool init(std::string& error);
    void prepare(const World& world, const Camera& camera);
    // Returns true when a Sky was drawn (the background colour is covered).
    bool draw(const World& world, const Camera& camera);

    // Of the last prepare(): batches and instances drawn.
    std::size_t batchCount() const;
    std::size_t instanceCount() const;

private:
    struct Instance;
    struct Batch;
    struct Frame;
    struct Gpu;

    void gather(const World& world, const Camera& camera);
    void gatherParticles(const World& world, const Camera& camera);
    void upload();
    void renderShadowMap();
    void drawBatches(bool blended, int modelAttributeBase);
    void drawSky(const Camera& camera);
    void drawParticles(const Camera& camera);
    unsigned textureOf(const std::shared_ptr<const Texture>& texture);
    RenderRegistry& registryOf(const World& world);

    std::unique_ptr<Gpu> gpu_;
    std::unique_ptr<Frame> frame_;
    std::vector<Batch> batches_;
    std::vector<Instance> staging_;
    RenderRegistry ownRegistry_;  // for a world without the service
};

}  // namespace Kelvane::Engine
