#pragma once
// Draws the 3D scene seen from a camera: every active, enabled Renderer whose
// mesh is a built-in primitive, the sky and the particles.
//
// Renderers sharing a mesh, a texture and a blending go into one batch drawn
// with one instanced call; batches are drawn sorted by those keys. Renderers
// with a model's mesh (Renderer::geometry) are drawn one by one after the
// batches of their kind, skinned ones with the SKINNED vertex stage and
// their SkinnedMesh's joint matrices in a uniform block; a mesh whose box
// (following the pose when skinned) lies wholly outside the view is left
// out of the camera pass, not of the shadow pass. Opaque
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
#include "engine/geometry/primitive_mesh.h"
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
    int shadowMapSize = 1024;
    float shadowDistance = 40;  // world units of the view the shadow map covers

    GlScenePass();
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    bool init(std::string& error);
    // Gathers lights and renderers into their batches: the CPU half of
    // prepare(), which then uploads and draws the shadow map.
    void collect(const World& world, const Camera& camera);
    void prepare(const World& world, const Camera& camera);
    // Returns true when a Sky was drawn (the background colour is covered).
    bool draw(const World& world, const Camera& camera);

    // Of the last prepare(): batches and instances drawn, and model meshes
    // drawn by the camera pass (those in view).
    std::size_t batchCount() const;
    std::size_t instanceCount() const;
    std::size_t modelMeshesInView() const;

private:
    struct Instance;
    struct Batch;
    struct ModelDraw;
    struct Frame;
    struct Gpu;

    void gatherParticles(const World& world, const Camera& camera);
    void upload();
    void renderShadowMap();
    void drawBatches(bool blended, int modelAttributeBase, bool castersOnly = false);
    // The lit program for this frame's lights.
    const GlProgram& litProgram(bool skinned) const;
    void gatherModel(const Renderer& r, const glm::mat4& viewProjection);
    // Points the instance attributes (from `base` on) at instance `first`.
    void pointInstances(std::size_t first, int base);
    static Instance instanceOf(const Renderer& r);
    // Model meshes of one blending; `shadowPass` draws every one with the
    // depth programs, otherwise only those in view with the lit ones.
    void drawModels(bool blended, bool shadowPass);
    void setLighting(const GlProgram& program, const Camera& camera);
    void drawSky(const Camera& camera);
    void drawParticles(const Camera& camera);
    unsigned textureOf(const std::shared_ptr<const Texture>& texture);
    RenderRegistry& registryOf(const World& world);

    std::unique_ptr<Gpu> gpu_;
    std::unique_ptr<Frame> frame_;
    std::vector<Batch> batches_;
    std::vector<ModelDraw> models_;
    std::vector<Instance> staging_;
    RenderRegistry ownRegistry_;  // for a world without the service
};

}  // namespace Kelvane::Engine
