#pragma once
// A perspective camera looking along its object's forward axis (+Z), with
// +Y up on the screen. It draws on the whole screen (World::screen(): pixels,
// origin bottom left); `fieldOfView` is the vertical angle in degrees.
//
// The main camera is the Camera of the first active object tagged
// "MainCamera" whose camera is enabled; a disabled camera is never main.
#include <glm/mat4x4.hpp>

#include "engine/core/core.h"
#include "engine/math/ray.h"

namespace Kelvane::Engine {

class Camera : public Component {
    KLV_COMPONENT(Camera, Component)
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The main camera of the world's scene, or null.
    static Camera* main(const World& world);

    // Screen width ÷ height (1 for an empty screen).
    float aspect() const;
    // The ray from the near plane through a screen point in pixels (z is
    // ignored); a point at the screen's centre gives the forward axis.
    Ray screenPointToRay(Vec2 screenPoint) const;
    Ray screenPointToRay(Vec3 screenPoint) const { return screenPointToRay(Vec2(screenPoint)); }
    // A world point on the screen: x and y in pixels, z its distance in
    // front of the camera along the forward axis (negative behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // What worldToScreenPoint reads of the camera and the screen, taken once
    // for many points asked while neither changes: it gives for each point
    // exactly what worldToScreenPoint would.
    struct ScreenProjection {
        Quat toCamera{1, 0, 0, 0};  // the inverse of the camera's world rotation
        Vec3 eye{0, 0, 0};          // the camera's world position
        Vec2 size{1, 1};
        float tanHalf = 1;
        float aspect = 1;
        Vec3 operator()(Vec3 world) const;
    };
    ScreenProjection screenProjection() const;
    // The world point at screen (x, y) and z units in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;

    // For drawing: world to camera space (left-handed, +Z forward), and
    // camera space to clip space (depth −1 at the near plane, 1 at the far).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    static void describe(ClassBuilder<Camera>& c);

private:
    float tanHalfFov() const;
};

}  // namespace Kelvane::Engine
