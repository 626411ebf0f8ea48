/*
 * Puts a frame together from the scene, interface and gizmo passes. render() notes the caller's
 * framebuffer, lets the scene prepare its shadow map, draws scene and interface into a
 * multisampled target or straight into that framebuffer, resolves if needed and adds gizmos last.
 * init() has to succeed first, and the context has to be current for the object's whole life,
 * since the destructor deletes GL objects.
 */
#include "engine/window/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace Kelvane::Engine {

GlRenderer::GlRenderer(std::function<void(const std::string&)> report) : interface_(std::move(report)) {}

GlRenderer::~GlRenderer() { releaseMultisample(); }

bool GlRenderer::init(std::string& error) {
    // glGetString returns null on an error, which becomes an empty name and counts as hardware.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    software_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                renderer.find("SwiftShader") != std::string::npos;
    if (!scene_.init(error) || !gizmoPass_.init(error)) return false;
    return interface_.init(error);
}

void GlRenderer::releaseMultisample() {
    if (msFramebuffer_) glDeleteFramebuffers(1, &msFramebuffer_);
    unsigned buffers[] = {msColor_, msDepth_};
    if (msColor_ || msDepth_) glDeleteRenderbuffers(2, buffers);
    msFramebuffer_ = msColor_ = msDepth_ = 0;
    msWidth_ = msHeight_ = msSamples_ = 0;
}

unsigned GlRenderer::multisampleTarget(int width, int height) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Capped by the context: 4 wanted where it offers 2 gives 2.
    const int wanted = std::min(samples, static_cast<int>(most));
    if (wanted <= 1) {
        releaseMultisample();
        return 0;
    }
    // Reused while size and sample count stay the same; a change of either rebuilds it.
    if (msFramebuffer_ && msWidth_ == width && msHeight_ == height && msSamples_ == wanted) return msFramebuffer_;
    releaseMultisample();
    glGenFramebuffers(1, &msFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        releaseMultisample();
        samples = 0;  // this context cannot: draw without from now on
        return 0;
    }
    // Recorded on success, for the comparison above in the next frame.
    msWidth_ = width;
    msHeight_ = height;
    msSamples_ = wanted;
    return msFramebuffer_;
}

void GlRenderer::render(const World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;
    GLint bound = 0;
    // Asked before the passes below bind framebuffers of their own.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    const auto output = static_cast<unsigned>(bound);

    const Camera* camera = Camera::main(world);
    if (camera) scene_.prepare(world, *camera);  // draws the shadow map into its own framebuffer

    const unsigned multisample = multisampleTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, multisample ? multisample : output);
    // Set after prepare(), which can leave the viewport at the shadow map's size.
    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, background.a);
    // glClear skips the depth buffer while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glm::mat4 viewProjection(1);
    if (camera) {
        viewProjection = camera->projectionMatrix() * camera->viewMatrix();
        scene_.draw(world, *camera);
    }
    interface_.draw(world, width, height, camera ? &viewProjection : nullptr);

    if (multisample) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output);
        // Resolves the samples into the output. The rectangles match in size, as a multisample
        // resolve requires, and depth is not copied, so the output's depth buffer knows nothing of
        // this scene.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    // After the resolve: a multisampled one-pixel line would come out faint.
    if (gizmos && camera) gizmoPass_.draw(*gizmos, viewProjection);
}

Pixel readPixel(int x, int y) {
    // Stays zero if GL refuses the read.
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace Kelvane::Engine
