/*
 * Draws a world's lit meshes, sky and particles in two steps. prepare() gathers lights, sky, fog,
 * renderers and particles into the shared frame state, packs instance data into one GPU buffer and
 * renders the shadow map; draw() then uses those results for the opaque, sky, blended and particle
 * passes, in that order. prepare() therefore has to run first, with the same world and camera, and
 * the objects it gathered have to stay alive until draw() returns. Both need the GL resources made
 * by init() and return early without them.
 */
#include "engine/window/gl_scene_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/world.h"
#include "engine/model/skinned_mesh.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"
#include "engine/window/gl_model_meshes.h"
#include "engine/window/gl_scene_shaders.h"

namespace Kelvane::Engine {

// One mesh copy as the shaders receive it. The struct is copied to the GPU byte for byte, and
// pointInstances() describes its fields by offset, so a changed field needs its attribute changed
// too.
struct GlScenePass::Instance {
    glm::mat4 model;
    Vec3 normal0, normal1, normal2;
    Color color;
    Vec4 emission;  // rgb, intensity
    Vec4 surface;   // smoothness, texture scale x, y, unused
};

// Primitives sharing mesh, texture and blending, drawn with a single instanced call. `first` is
// valid once upload() has run.
struct GlScenePass::Batch {
    PrimitiveMesh mesh;
    std::shared_ptr<const Texture> texture;  // null draws untextured
    bool blended = false;
    std::vector<Instance> instances;
    std::size_t first = 0;  // into the uploaded instances
};

// One model renderer, drawn by a call of its own. The raw pointers reach into scene objects, so
// they hold for the frame they were gathered in.
struct GlScenePass::ModelDraw {
    const Renderer* renderer = nullptr;
    const std::vector<glm::mat4>* joints = nullptr;  // null: not skinned
    bool blended = false;
    bool inView = true;
    std::size_t instance = 0;  // into the uploaded instances
    Instance data;
};

// Matches the particle vertex array set up in init(): two groups of four floats, advancing once
// per particle.
struct ParticleVertex {
    Vec4 centreAndSize;
    Color color;
};

// What this frame lights and draws with, found by gather().
struct GlScenePass::Frame {
    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{1};
    bool shadows = false;
    ShadowFit shadow;
    Vec3 skyAmbient{0.30f}, groundAmbient{0.18f};
    const Sky* sky = nullptr;
    Vec3 fogColor{0};
    Vec2 fogRange{0, 0};
    int pointCount = 0;
    // Position in xyz, range in w; the first `pointCount` entries are filled.
    Vec4 points[kMaxPointLights];
    Vec3 pointColors[kMaxPointLights];
    // Squared distance to the camera beside the light. Member vectors keep their capacity from
    // frame to frame.
    std::vector<std::pair<float, const Light*>> pointCandidates;
    std::vector<ParticleVertex> additive, alpha;
    std::vector<std::pair<float, ParticleVertex>> sortedAlpha;
};

// The GL objects of the pass. They live in one struct so init() can build them aside and hand them
// over once the programs have been built.
struct GlScenePass::Gpu {
    GlProgram lit, depth, sky, particles, litSkinned, depthSkinned;
    // The same with point lights: a loop a software rasteriser pays for
    // even when it runs no round, so frames without point lights skip it.
    GlProgram litPoints, litSkinnedPoints;
    GlPrimitiveMeshes meshes;
    GlModelMeshes models;
    unsigned instanceBuffer = 0, white = 0, jointBuffer = 0;
    unsigned shadowFramebuffer = 0, shadowTexture = 0;
    int shadowSize = 0;
    unsigned emptyArray = 0, particleArray = 0, particleBuffer = 0;
    struct CachedTexture {
        std::weak_ptr<const Texture> texture;
        unsigned id = 0;
    };
    std::unordered_map<const Texture*, CachedTexture> textures;

    // Runs before the destructors of the programs and meshes above, so the context has to be
    // current throughout. Names still 0 are ignored by GL's delete calls.
    ~Gpu() {
        for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
        unsigned buffers[] = {instanceBuffer, particleBuffer, jointBuffer};
        glDeleteBuffers(3, buffers);
        unsigned textureIds[] = {white, shadowTexture};
        glDeleteTextures(2, textureIds);
        if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
        unsigned arrays[] = {emptyArray, particleArray};
        glDeleteVertexArrays(2, arrays);
    }
};

namespace {

// The shaders' gamma 2 curve.
Vec3 toLinear(Color c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }

void setVec3(int location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }

std::string litFragment() { return std::string(SceneShaders::kColour) + SceneShaders::kLitFragment; }
std::string litVertex() { return std::string(SceneShaders::kColour) + SceneShaders::kLitVertex; }

constexpr unsigned kJointBlockBinding = 0;
// 128 matrices of 64 bytes make 8192, within the 16384 bytes GL guarantees for a uniform block.
constexpr std::size_t kJointBlockSize = 128 * sizeof(glm::mat4);

// Whether the box (in the space `toClip` maps from) lies wholly on the far
// side of one of the view's six planes.
bool outsideView(const Bounds& box, const glm::mat4& toClip) {
    // Counts, per plane, the corners beyond it. Testing in clip space before the divide by w also
    // handles corners behind the camera: x = -5 with w = 2 is beyond the left plane because -5 <
    // -2.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        Vec4 c = toClip * Vec4((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                               (corner & 4) ? box.max.z : box.min.z, 1);
        for (int axis = 0; axis < 3; ++axis) {
            outside[axis * 2] += c[axis] < -c.w;
            outside[axis * 2 + 1] += c[axis] > c.w;
        }
    }
    for (int plane : outside)
        if (plane == 8) return true;
    // Corners split over several planes count as visible, so a box near a view corner may be drawn
    // for nothing but a visible one is not lost.
    return false;
}

void bindJointBlock(const GlProgram& program) {
    // The index is invalid when the compiled program has no active block of this name, and the
    // binding is then skipped.
    unsigned block = glGetUniformBlockIndex(program.id(), "Joints");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(program.id(), block, kJointBlockBinding);
}

}  // namespace

GlScenePass::GlScenePass() : frame_(std::make_unique<Frame>()) {}
GlScenePass::~GlScenePass() = default;

std::size_t GlScenePass::batchCount() const { return batches_.size(); }
std::size_t GlScenePass::instanceCount() const { return staging_.size(); }
std::size_t GlScenePass::modelMeshesInView() const {
    return static_cast<std::size_t>(
        std::count_if(models_.begin(), models_.end(), [](const ModelDraw& d) { return d.inView; }));
}

bool GlScenePass::init(std::string& error) {
    // Built in a local, so a failure on the way frees what was made and leaves `gpu_` as it was.
    auto gpu = std::make_unique<Gpu>();
    if (!gpu->lit.build(litVertex(), litFragment(), error)) return false;
    if (!gpu->depth.build(litVertex(), SceneShaders::kDepthFragment, error, {"SHADOW_PASS"})) return false;
    if (!gpu->sky.build(SceneShaders::kSkyVertex, std::string(SceneShaders::kColour) + SceneShaders::kSkyFragment,
                        error))
        return false;
    if (!gpu->particles.build(SceneShaders::kParticleVertex, SceneShaders::kParticleFragment, error)) return false;
    if (!gpu->litSkinned.build(litVertex(), litFragment(), error, {"SKINNED"})) return false;
    if (!gpu->litPoints.build(litVertex(), litFragment(), error, {"POINT_LIGHTS"})) return false;
    if (!gpu->litSkinnedPoints.build(litVertex(), litFragment(), error, {"SKINNED", "POINT_LIGHTS"})) return false;
    if (!gpu->depthSkinned.build(litVertex(), SceneShaders::kDepthFragment, error, {"SHADOW_PASS", "SKINNED"}))
        return false;
    // Sampler units are part of a program's state, so setting them once is enough: unit 0 for the
    // material's texture, unit 1 for the shadow map.
    for (const GlProgram* p : {&gpu->lit, &gpu->litSkinned, &gpu->litPoints, &gpu->litSkinnedPoints}) {
        p->use();
        glUniform1i(p->uniform("baseTexture"), 0);
        glUniform1i(p->uniform("shadowMap"), 1);
    }
    bindJointBlock(gpu->litSkinned);
    bindJointBlock(gpu->litSkinnedPoints);
    bindJointBlock(gpu->depthSkinned);
    glGenBuffers(1, &gpu->jointBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, gpu->jointBuffer);
    // Reserves the full block without data; drawModels() overwrites the front of it for each
    // skinned model.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(kJointBlockSize), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kJointBlockBinding, gpu->jointBuffer);
    glGenBuffers(1, &gpu->instanceBuffer);
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gpu->white);
    glBindTexture(GL_TEXTURE_2D, gpu->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them this texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The sky triangle has no attributes, yet a core profile context needs a vertex array bound to
    // draw.
    glGenVertexArrays(1, &gpu->emptyArray);
    glGenVertexArrays(1, &gpu->particleArray);
    glGenBuffers(1, &gpu->particleBuffer);
    glBindVertexArray(gpu->particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->particleBuffer);
    for (unsigned i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        // Attribute 0 starts at byte 0 and attribute 1 at byte 16, after the first Vec4.
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                              reinterpret_cast<void*>(i * sizeof(Vec4)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    gpu_ = std::move(gpu);
    return true;
}

RenderRegistry& GlScenePass::registryOf(const World& world) {
    if (RenderRegistry* r = world.service<RenderRegistry>()) return *r;
    // Nobody tells this one of new members: it looks at the scene each frame.
    ownRegistry_.renderersChanged();
    ownRegistry_.lightsChanged();
    ownRegistry_.environmentChanged();
    ownRegistry_.particlesChanged();
    return ownRegistry_;
}

// Fills the frame state in the order lights, sky and fog, renderers, particles. Batches and
// vectors are emptied and refilled, so a steady scene reuses last frame's memory.
void GlScenePass::collect(const World& world, const Camera& camera) {
    RenderRegistry& registry = registryOf(world);
    Frame& f = *frame_;
    const Vec3 eye = camera.transform().position();

    // Lights.
    f.lightDirection = glm::normalize(lightDirection);
    f.lightColor = Vec3(1);
    f.shadows = shadows;
    f.pointCandidates.clear();
    bool sunFound = false;
    for (auto& m : registry.lights(world).members()) {
        const Light* light = m.component.get();
        if (!light) continue;
        if (light->type() == Light::Type::Directional) {
            // The first directional light in the list wins and later ones are ignored.
            if (sunFound) continue;
            sunFound = true;
            f.lightDirection = light->transform().forward();
            f.lightColor = toLinear(light->color) * std::max(light->intensity, 0.0f);
            f.shadows = shadows && light->shadows;
        } else {
            // The squared distance sorts the same way as the distance and saves the root.
            const Vec3 d = light->transform().position() - eye;
            f.pointCandidates.emplace_back(glm::dot(d, d), light);
        }
    }
    // With more candidates than the limit, the nearest ones are kept; partial_sort orders just
    // that front part.
    const std::size_t points = std::min<std::size_t>(f.pointCandidates.size(), kMaxPointLights);
    std::partial_sort(f.pointCandidates.begin(), f.pointCandidates.begin() + static_cast<std::ptrdiff_t>(points),
                      f.pointCandidates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    f.pointCount = static_cast<int>(points);
    for (std::size_t i = 0; i < points; ++i) {
        const Light& l = *f.pointCandidates[i].second;
        // The floor keeps the range above 0 even if the light's is 0 or negative.
        f.points[i] = Vec4(l.transform().position(), std::max(l.range, 1e-3f));
        f.pointColors[i] = toLinear(l.color) * std::max(l.intensity, 0.0f);
    }

    // Sky and fog.
    f.sky = nullptr;
    for (auto& m : registry.skies(world).members())
        if ((f.sky = m.component.get())) break;
    if (f.sky) {
        f.skyAmbient = toLinear(f.sky->topColor) * f.sky->ambientIntensity;
        f.groundAmbient = toLinear(f.sky->groundColor) * f.sky->ambientIntensity;
    } else {
        f.skyAmbient = Vec3(0.30f);
        f.groundAmbient = Vec3(0.18f);
    }
    // An end not beyond the start means no fog, which is how drawSky() reads (0, 0).
    f.fogRange = {0, 0};
    for (auto& m : registry.fogs(world).members())
        if (const Fog* fog = m.component.get()) {
            f.fogColor = toLinear(fog->color);
            f.fogRange = {fog->start, fog->end};
            break;
        }

    // Renderers into batches, kept from the last frame.
    for (Batch& b : batches_) b.instances.clear();
    models_.clear();
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    // Index of the batch used last: runs of similar renderers skip the search.
    std::size_t last = 0;
    for (auto& m : registry.renderers(world).members()) {
        const Renderer* r = m.component.get();
        if (!r) continue;
        if (r->geometry()) {
            gatherModel(*r, viewProjection);
            continue;
        }
        const std::optional<PrimitiveMesh> mesh = r->primitive();
        if (!mesh) continue;
        const Material& mat = r->material();
        const Texture* texture = mat.texture && mat.texture->valid() ? mat.texture.get() : nullptr;
        const bool blended = mat.color.a < 1;
        auto matches = [&](const Batch& b) {
            return b.mesh == *mesh && b.texture.get() == texture && b.blended == blended;
        };
        if (last >= batches_.size() || !matches(batches_[last])) {
            last = static_cast<std::size_t>(std::find_if(batches_.begin(), batches_.end(), matches) - batches_.begin());
            if (last == batches_.size())
                batches_.push_back(Batch{*mesh, texture ? mat.texture : nullptr, blended, {}, 0});
        }
        batches_[last].instances.push_back(instanceOf(*r));
    }
    // Batches nobody joined this frame go, which also lets go of their textures.
    std::erase_if(batches_, [](const Batch& b) { return b.instances.empty(); });
    // Fewest state changes: opaque before blended, then by mesh and texture.
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
        if (a.blended != b.blended) return !a.blended;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.texture.get() < b.texture.get();
    });
    // Blended ones back to front, so nearer ones cover farther ones; opaque
    // ones front to back, so the depth test saves shading what is hidden.
    for (Batch& b : batches_) {
        const bool backToFront = b.blended;
        // Compares squared distances from the eye to the origins of the instances, found in the
        // fourth column of `model`. Squares 4 and 9 put the second first in a blended batch and
        // last in an opaque one.
        std::sort(b.instances.begin(), b.instances.end(), [&](const Instance& x, const Instance& y) {
            const Vec3 dx = Vec3(x.model[3]) - eye, dy = Vec3(y.model[3]) - eye;
            return backToFront ? glm::dot(dx, dx) > glm::dot(dy, dy) : glm::dot(dx, dx) < glm::dot(dy, dy);
        });
    }
    gatherParticles(world, camera);
}

GlScenePass::Instance GlScenePass::instanceOf(const Renderer& r) {
    const Material& mat = r.material();
    const glm::mat4& model = r.worldMatrix();
    // Inverse transpose, so normals stay at right angles to the surface under uneven scale: a
    // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1).
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const Color e = r.drawnEmission();
    return Instance{model,
                    normal[0],
                    normal[1],
                    normal[2],
                    mat.color,
                    Vec4(e.r, e.g, e.b, mat.emissionIntensity),
                    Vec4(std::clamp(mat.smoothness, 0.0f, 1.0f), mat.textureScale, 0)};
}

// Queues the model even when it is out of view, since its shadow may still fall into view;
// drawModels() decides per pass.
void GlScenePass::gatherModel(const Renderer& r, const glm::mat4& viewProjection) {
    ModelDraw d;
    d.renderer = &r;
    d.blended = r.material().color.a < 1;
    d.data = instanceOf(r);
    const SkinnedMesh* skin = r.gameObject().getComponent<SkinnedMesh>();
    // Without a skin component, joint data in the mesh or a pose, the model is drawn unskinned
    // with its own matrix.
    if (skin && r.geometry()->skinned() && !skin->pose().empty()) {
        d.joints = &skin->jointMatrices();
        // Skinned bounds are already in world space, the others in the mesh's space, hence the
        // extra model matrix in the other branch.
        d.inView = !outsideView(skin->worldBounds(), viewProjection);
    } else {
        d.inView = !outsideView(r.geometry()->bounds, viewProjection * d.data.model);
    }
    models_.push_back(d);
}

void GlScenePass::gatherParticles(const World& world, const Camera& camera) {
    Frame& f = *frame_;
    f.additive.clear();
    f.sortedAlpha.clear();
    const Vec3 eye = camera.transform().position();
    for (auto& m : registryOf(world).particles(world).members()) {
        const ParticleSystem* system = m.component.get();
        if (!system) continue;
        // Additive particles need no sorting because sums come out the same in either order; alpha
        // ones do.
        const bool additive = system->blending() == ParticleSystem::Blending::Additive;
        for (const Particle& p : system->particles()) {
            ParticleVertex v{Vec4(p.position, system->sizeOf(p)), system->colorOf(p)};
            if (additive)
                f.additive.push_back(v);
            else {
                const Vec3 d = p.position - eye;
                f.sortedAlpha.emplace_back(glm::dot(d, d), v);
            }
        }
    }
    // Farthest first, so nearer particles blend over farther ones.
    std::sort(f.sortedAlpha.begin(), f.sortedAlpha.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    f.alpha.clear();
    // Drops the distances, leaving a gapless array that can be uploaded as it is.
    for (const auto& [distance, v] : f.sortedAlpha) f.alpha.push_back(v);
}

// Lays batches and then models end to end in one buffer. Batches of 3 and 5 with two models get
// starts 0 and 3, models 8 and 9, and a total of 10.
void GlScenePass::upload() {
    std::size_t total = 0;
    for (Batch& b : batches_) {
        b.first = total;
        total += b.instances.size();
    }
    for (ModelDraw& d : models_) d.instance = total++;
    staging_.resize(total);
    for (const Batch& b : batches_)
        if (!b.instances.empty())
            std::memcpy(&staging_[b.first], b.instances.data(), b.instances.size() * sizeof(Instance));
    for (const ModelDraw& d : models_) staging_[d.instance] = d.data;
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), staging_.data(), GL_STREAM_DRAW);
}

// Leaves the shadow framebuffer bound and the viewport at its size when shadows are on, so the
// caller restores its own before draw().
void GlScenePass::prepare(const World& world, const Camera& camera) {
    if (!gpu_) return;
    collect(world, camera);
    upload();
    gpu_->models.dropUnused();
    Frame& f = *frame_;
    if (!f.shadows) return;
    ShadowView view;
    view.cameraPosition = camera.transform().position();
    view.cameraRotation = camera.transform().rotation();
    // The clamp keeps the angle off 0 and 180 degrees, where the tangent collapses or explodes: 90
    // degrees gives tan 45 = 1.
    view.tanHalfFov = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * Math::kDegToRad * 0.5f);
    view.aspect = camera.aspect();
    view.nearPlane = camera.nearClipPlane;
    // Nothing past the far plane is seen, so shadow detail is not spent there.
    view.distance = std::min(shadowDistance, camera.farClipPlane);
    f.shadow = fitShadow(view, f.lightDirection, shadowMapSize);
    renderShadowMap();
}

void GlScenePass::renderShadowMap() {
    Gpu& g = *gpu_;
    const int size = std::max(shadowMapSize, 16);
    if (g.shadowSize != size) {
        if (!g.shadowTexture) glGenTextures(1, &g.shadowTexture);
        glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Comparison with bilinear filtering: each tap already blends four texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes the sampler return the result of comparing with a reference depth instead of the
        // depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!g.shadowFramebuffer) glGenFramebuffers(1, &g.shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTexture, 0);
        const GLenum none = GL_NONE;
        // The framebuffer has depth alone, so colour output is turned off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        g.shadowSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes casters slightly away from the light, more on steep slopes, so lit surfaces do not
    // shadow themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    g.depth.use();
    glUniformMatrix4fv(g.depth.uniform("viewProjection"), 1, GL_FALSE, glm::value_ptr(frame_->shadow.viewProjection));
    drawBatches(false, 3, /*castersOnly=*/true);
    g.depthSkinned.use();
    glUniformMatrix4fv(g.depthSkinned.uniform("viewProjection"), 1, GL_FALSE,
                       glm::value_ptr(frame_->shadow.viewProjection));
    drawModels(false, true);
    // Would otherwise shift the depth of the main pass too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Points the bound vertex array at the instances from `first` on, because the instanced draw call
// used here has no argument for a starting instance. With `base` 3 the ten attributes take
// locations 3 to 12, just below the joint data at 13 and 14.
void GlScenePass::pointInstances(std::size_t first, int base) {
    const GLsizei stride = sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceBuffer);
    const std::size_t start = first * sizeof(Instance);
    auto attribute = [&](int location, int components, std::size_t offset) {
        const auto index = static_cast<GLuint>(base + location);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(start + offset));
        glVertexAttribDivisor(index, 1);
    };
    for (int column = 0; column < 4; ++column)
        attribute(column, 4, offsetof(Instance, model) + static_cast<std::size_t>(column) * sizeof(Vec4));
    attribute(4, 3, offsetof(Instance, normal0));
    attribute(5, 3, offsetof(Instance, normal1));
    attribute(6, 3, offsetof(Instance, normal2));
    attribute(7, 4, offsetof(Instance, color));
    attribute(8, 4, offsetof(Instance, emission));
    attribute(9, 4, offsetof(Instance, surface));
}

// Goes through the models twice, unskinned then skinned, so the program changes at most once per
// group. View culling applies to the lit pass alone: a model behind the camera can still cast a
// shadow into the picture.
void GlScenePass::drawModels(bool blended, bool shadowPass) {
    Gpu& g = *gpu_;
    for (bool skinned : {false, true}) {
        const GlProgram& program = shadowPass ? (skinned ? g.depthSkinned : g.depth) : litProgram(skinned);
        bool bound = false;
        for (const ModelDraw& d : models_) {
            if (d.blended != blended || (d.joints != nullptr) != skinned || (!shadowPass && !d.inView)) continue;
            if (!bound) {
                program.use();
                bound = true;
            }
            const int indexCount = g.models.bind(d.renderer->geometry());
            pointInstances(d.instance, 3);
            if (d.joints) {
                glBindBuffer(GL_UNIFORM_BUFFER, g.jointBuffer);
                // One joint buffer serves the models in turn; GL keeps command order, so an
                // earlier draw still sees its own matrices. Matrices past the 128th are cut off to
                // stay inside the buffer.
                glBufferSubData(
                    GL_UNIFORM_BUFFER, 0,
                    static_cast<GLsizeiptr>(std::min(d.joints->size() * sizeof(glm::mat4), kJointBlockSize)),
                    d.joints->data());
            }
            const Material& mat = d.renderer->material();
            // Chosen before textureOf(), which may bind a new texture while uploading and would
            // otherwise replace the shadow map on unit 1.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, mat.texture && mat.texture->valid() ? textureOf(mat.texture) : g.white);
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 1);
        }
    }
}

// Draws with the program bound by the caller, which has to have its uniforms set.
void GlScenePass::drawBatches(bool blended, int base, bool castersOnly) {
    Gpu& g = *gpu_;
    for (const Batch& b : batches_) {
        if (b.blended != blended || b.instances.empty()) continue;
        // A flat plane (the ground) only receives shadows: it would fill the map for nothing.
        if (castersOnly && b.mesh == PrimitiveMesh::Plane) continue;
        const int indexCount = g.meshes.bind(b.mesh);
        pointInstances(b.first, base);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.texture ? textureOf(b.texture) : g.white);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
    }
}

// Uniforms belong to a program, so this runs for each lit variant a frame uses. It leaves
// `program` in use and, with shadows, texture unit 1 active.
void GlScenePass::setLighting(const GlProgram& program, const Camera& camera) {
    const Gpu& g = *gpu_;
    const Frame& f = *frame_;
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    const Vec3 eye = camera.transform().position();
    program.use();
    glUniformMatrix4fv(program.uniform("viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    setVec3(program.uniform("lightDirection"), f.lightDirection);
    setVec3(program.uniform("lightColor"), f.lightColor);
    setVec3(program.uniform("skyAmbient"), f.skyAmbient);
    setVec3(program.uniform("groundAmbient"), f.groundAmbient);
    setVec3(program.uniform("cameraPosition"), eye);
    setVec3(program.uniform("fogColor"), f.fogColor);
    glUniform2f(program.uniform("fogRange"), f.fogRange.x, f.fogRange.y);
    glUniform1i(program.uniform("pointLightCount"), f.pointCount);
    if (f.pointCount > 0) {
        glUniform4fv(program.uniform("pointLights"), f.pointCount, glm::value_ptr(f.points[0]));
        glUniform3fv(program.uniform("pointColors"), f.pointCount, glm::value_ptr(f.pointColors[0]));
    }
    glUniform1i(program.uniform("shadowsOn"), f.shadows ? 1 : 0);
    if (f.shadows) {
        // Clip space to texture space: [-1, 1] to [0, 1].
        glm::mat4 bias(0.5f);
        // The 0.5 diagonal also halved w; this column puts it back to 1 and adds the shift, so -1
        // becomes -0.5 + 0.5 = 0 and 1 becomes 1.
        bias[3] = Vec4(0.5f, 0.5f, 0.5f, 1);
        const glm::mat4 shadowMatrix = bias * f.shadow.viewProjection;
        glUniformMatrix4fv(program.uniform("shadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        const float step = 1.0f / static_cast<float>(g.shadowSize);
        glUniform2f(program.uniform("shadowStep"), step, step);
        glUniform1f(program.uniform("shadowNormalOffset"), f.shadow.texelSize * 1.5f);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
    }
}

const GlProgram& GlScenePass::litProgram(bool skinned) const {
    const Gpu& g = *gpu_;
    if (frame_->pointCount > 0) return skinned ? g.litSkinnedPoints : g.litPoints;
    return skinned ? g.litSkinned : g.lit;
}

bool GlScenePass::draw(const World& world, const Camera& camera) {
    (void)world;
    if (!gpu_) return false;
    const Frame& f = *frame_;
    setLighting(litProgram(true), camera);
    // Comes second so the unskinned program stays in use for drawBatches(), which binds none
    // itself.
    setLighting(litProgram(false), camera);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawBatches(false, 3);
    drawModels(false, false);

    const bool skyDrawn = f.sky != nullptr;
    // After the opaque things, so the depth test can reject sky pixels they cover.
    if (skyDrawn) drawSky(camera);

    // drawModels() and drawSky() may have switched programs.
    litProgram(false).use();
    glEnable(GL_BLEND);
    // Colour blends by source alpha. Alpha uses factor ONE, so it builds up as coverage: 0.5 over
    // 1 gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Still tested against opaque depth but not written, so a blended surface does not hide what
    // is drawn behind it later.
    glDepthMask(GL_FALSE);
    drawBatches(true, 3);
    drawModels(true, false);
    drawParticles(camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    return skyDrawn;
}

void GlScenePass::drawSky(const Camera& camera) {
    Gpu& g = *gpu_;
    const Frame& f = *frame_;
    const Sky& sky = *f.sky;
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    g.sky.use();
    glUniformMatrix4fv(g.sky.uniform("inverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(viewProjection)));
    setVec3(g.sky.uniform("cameraPosition"), camera.transform().position());
    setVec3(g.sky.uniform("topColor"), toLinear(sky.topColor));
    setVec3(g.sky.uniform("horizonColor"), toLinear(sky.horizonColor));
    setVec3(g.sky.uniform("groundColor"), toLinear(sky.groundColor));
    setVec3(g.sky.uniform("sunColor"), toLinear(sky.sunColor));
    // The light direction points away from the sun, so its negative points at it.
    setVec3(g.sky.uniform("sunDirection"), -f.lightDirection);
    // Half the size, as an angle from the centre, turned into a cosine: 60 degrees gives cos 30,
    // about 0.866.
    glUniform1f(g.sky.uniform("sunCos"), std::cos(std::clamp(sky.sunSize, 0.0f, 90.0f) * 0.5f * Math::kDegToRad));
    const bool fog = f.fogRange.y > f.fogRange.x;
    setVec3(g.sky.uniform("fogColor"), f.fogColor);
    glUniform1f(g.sky.uniform("fogAmount"), fog ? 1.0f : 0.0f);
    // Lets through fragments at exactly the cleared depth of 1, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(g.emptyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlScenePass::drawParticles(const Camera& camera) {
    Gpu& g = *gpu_;
    const Frame& f = *frame_;
    if (f.additive.empty() && f.alpha.empty()) return;
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    g.particles.use();
    glUniformMatrix4fv(g.particles.uniform("viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    setVec3(g.particles.uniform("cameraRight"), camera.transform().right());
    setVec3(g.particles.uniform("cameraUp"), camera.transform().up());
    glBindVertexArray(g.particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
    auto drawSet = [&](const std::vector<ParticleVertex>& set) {
        if (set.empty()) return;
        // Both sets share the buffer; the second upload replaces the first after its draw has been
        // issued.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(set.size() * sizeof(ParticleVertex)), set.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(set.size()));
    };
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawSet(f.alpha);
    // Adds the colour scaled by its alpha and leaves the alpha already in the target unchanged.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    drawSet(f.additive);
}

unsigned GlScenePass::textureOf(const std::shared_ptr<const Texture>& texture) {
    Gpu& g = *gpu_;
    auto it = g.textures.find(texture.get());
    // The lock also compares the object, not just the address: an entry whose texture has died
    // locks to null and misses.
    if (it != g.textures.end() && it->second.texture.lock() == texture) return it->second.id;
    if (it != g.textures.end()) {
        glDeleteTextures(1, &it->second.id);
        g.textures.erase(it);
    }
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Pictures are stored top row first; texture coordinates count v from the bottom.
    std::vector<std::uint8_t> flipped(texture->pixels.size());
    const std::size_t row = static_cast<std::size_t>(texture->width) * 4;
    // With a height of 4, row 0 takes row 3 and row 1 takes row 2.
    for (int y = 0; y < texture->height; ++y)
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                    &texture->pixels[static_cast<std::size_t>(texture->height - 1 - y) * row], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Stores a weak reference, so the cache does not keep the texture alive.
    g.textures[texture.get()] = Gpu::CachedTexture{texture, id};
    return id;
}

}  // namespace Kelvane::Engine
