#include "engine/window/gl_renderer.h"

#include <epoxy/gl.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace Kelvane::Engine {

GlRenderer::GlRenderer(std::function<void(const std::string&)> report) : interface_(std::move(report)) {}

bool GlRenderer::init(std::string& error) {
    if (!scene_.init(error)) return false;
    return interface_.init(error);
}

void GlRenderer::render(const World& world, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Camera* camera = Camera::main(world);
    glm::mat4 viewProjection(1);
    if (camera) {
        viewProjection = camera->projectionMatrix() * camera->viewMatrix();
        scene_.draw(world, viewProjection);
    }
    interface_.draw(world, width, height, camera ? &viewProjection : nullptr);
}

Pixel readPixel(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace Kelvane::Engine
