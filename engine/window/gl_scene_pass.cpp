#include "engine/window/gl_scene_pass.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace Kelvane::Engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
uniform mat3 normalMatrix;
out vec3 worldNormal;
void main() {
    worldNormal = normalMatrix * normal;
    gl_Position = mvp * vec4(position, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 baseColor;
uniform vec3 emission;
uniform vec3 lightDirection;
uniform float ambient;
out vec4 fragColor;
void main() {
    float lit = max(dot(normalize(worldNormal), -lightDirection), 0.0);
    vec3 rgb = baseColor.rgb * (ambient + (1.0 - ambient) * lit) + emission;
    fragColor = vec4(rgb, baseColor.a);
}
)";

const std::string_view kEmission = "_EmissionColor";

}  // namespace

bool GlScenePass::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, error)) return false;
    mvp_ = program_.uniform("mvp");
    model_ = program_.uniform("model");
    normal_ = program_.uniform("normalMatrix");
    color_ = program_.uniform("baseColor");
    emission_ = program_.uniform("emission");
    light_ = program_.uniform("lightDirection");
    ambient_ = program_.uniform("ambient");
    return true;
}

void GlScenePass::draw(const World& world, const glm::mat4& viewProjection) {
    opaque_.clear();
    blended_.clear();
    // Still a scan of the scene: renderers do not report when they become
    // active, so there is no kept list of them to ask.
    for (const Renderer* r : world.findObjectsOfType<Renderer>()) {
        if (!r->isActiveAndEnabled() || !r->primitive()) continue;
        (r->material().color.a < 1 ? blended_ : opaque_).push_back(r);
    }
    program_.use();
    Vec3 light = glm::normalize(lightDirection);
    glUniform3f(light_, light.x, light.y, light.z);
    glUniform1f(ambient_, ambient);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    auto drawOne = [&](const Renderer& r) {
        const Transform& t = r.transform();
        glm::mat4 model = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation()) *
                          glm::scale(glm::mat4(1), t.lossyScale());
        glm::mat4 mvp = viewProjection * model;
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(normal_, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        Color c = r.material().color;
        Color e = r.material().getColor(kEmission);
        glUniform4f(color_, c.r, c.g, c.b, c.a);
        glUniform3f(emission_, e.r, e.g, e.b);
        meshes_.draw(*r.primitive());
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Renderer* r : opaque_) drawOne(*r);
    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Renderer* r : blended_) drawOne(*r);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
}

}  // namespace Kelvane::Engine
