/*
 * Converts between world, screen and clip space. Screen size, aspect and the tangent of half the
 * view angle come from shared helpers that replace unusable values, so picking, projecting points
 * and drawing agree on one view. ScreenProjection is a snapshot of these with the camera's pose,
 * and worldToScreenPoint is a single use of it.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Camera)

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field<&Camera::fieldOfView>("fieldOfView")
        .field<&Camera::nearClipPlane>("nearClipPlane")
        .field<&Camera::farClipPlane>("farClipPlane");
}

Camera* Camera::main(const World& world) {
    // Asked on every shot: look up without building a list.
    Camera* found = nullptr;
    world.forEachWithTag(kMainCameraTag, [&](GameObject& object) {
        for (auto& c : object.components())
            if (auto* camera = componentAs<Camera>(c.get()); camera && camera->enabled()) {
                found = camera;
                return false;
            }
        return true;
    });
    return found;
}

namespace {
Vec2 screenSize(const World& world) {
    const Screen& s = world.screen();
    // An empty side counts as one pixel, which keeps the divisions by width and height finite.
    return {s.width > 0 ? static_cast<float>(s.width) : 1.0f, s.height > 0 ? static_cast<float>(s.height) : 1.0f};
}
}  // namespace

float Camera::aspect() const {
    Vec2 size = screenSize(world());
    return size.x / size.y;
}

float Camera::tanHalfFov() const {
    // The upper bound stays below 180 degrees, where the tangent of the half angle blows up; 60
    // degrees gives about 0.577.
    const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1e-3f, 179.0f) : 60.0f;
    return std::tan(fov * Math::kDegToRad * 0.5f);
}

// The camera-space point at depth 1 that a screen point shows.
static Vec3 depthOnePoint(Vec2 screen, Vec2 size, float tanHalf, float aspect) {
    // Maps pixels to -1..1 from the bottom left: on an 800 pixel wide screen, x 400 gives 0 and x
    // 800 gives 1.
    const float x = screen.x / size.x * 2 - 1, y = screen.y / size.y * 2 - 1;
    return {x * tanHalf * aspect, y * tanHalf, 1};
}

Ray Camera::screenPointToRay(Vec2 screenPoint) const {
    const Vec3 local = depthOnePoint(screenPoint, screenSize(world()), tanHalfFov(), aspect());
    const Quat rotation = transform().rotation();
    const float nearPlane = std::isfinite(nearClipPlane) ? std::max(nearClipPlane, 0.0f) : 0.0f;
    // local has depth 1, so scaling it by nearPlane lands on the flat near plane; it must be
    // unnormalized there, and only the direction is normalized.
    return {transform().position() + rotation * (local * nearPlane), glm::normalize(rotation * local)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return screenProjection()(world); }

Camera::ScreenProjection Camera::screenProjection() const {
    return {glm::inverse(transform().rotation()), transform().position(), screenSize(world()), tanHalfFov(), aspect()};
}

Vec3 Camera::ScreenProjection::operator()(Vec3 world) const {
    const Vec3 local = toCamera * (world - eye);
    // Keeps the division finite for points level with the eye while preserving the sign; the
    // returned z is the unadjusted depth.
    const float depth = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
    const float x = local.x / (depth * tanHalf * aspect), y = local.y / (depth * tanHalf);
    return {(x + 1) * 0.5f * size.x, (y + 1) * 0.5f * size.y, local.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Vec3 local = depthOnePoint(Vec2(screen), screenSize(world()), tanHalfFov(), aspect()) * screen.z;
    return transform().position() + transform().rotation() * local;
}

glm::mat4 Camera::viewMatrix() const {
    glm::mat4 placement = glm::mat4_cast(transform().rotation());
    // Built from rotation and position alone, so the object's scale does not distort the view.
    placement[3] = glm::vec4(transform().position(), 1);
    return glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix() const {
    const float nearPlane = std::isfinite(nearClipPlane) && nearClipPlane > 0 ? nearClipPlane : 0.01f;
    // The far plane must lie beyond the near one: near 5 with far 2 gives far 6.
    const float farPlane = std::isfinite(farClipPlane) && farClipPlane > nearPlane ? farClipPlane : nearPlane + 1;
    // Going back through the tangent yields the clamped angle in radians, not the raw field.
    return glm::perspectiveLH_NO(2 * std::atan(tanHalfFov()), aspect(), nearPlane, farPlane);
}

}  // namespace Kelvane::Engine
