#pragma once
// Where a directional light's shadow map looks: an orthographic view along
// the light that holds the part of the camera's view from its near plane out
// to `distance`, so the map's texels are spent where the camera sees. The
// box is a sphere around that slice (its size stays the same as the camera
// turns) moved in whole texels (so shadow edges do not crawl as the camera
// moves), and reaches `casterReach` units further toward the light, so what
// stands behind the slice still casts into it.
#include <glm/mat4x4.hpp>

#include "engine/math/types.h"

namespace Kelvane::Engine {

struct ShadowView {
    Vec3 cameraPosition{0};
    Quat cameraRotation{1, 0, 0, 0};
    float tanHalfFov = 0.577f;  // of the vertical field of view
    float aspect = 1;
    float nearPlane = 0.3f;
    float distance = 60;
};

struct ShadowFit {
    glm::mat4 viewProjection{1};  // world to the light's clip space
    float texelSize = 0;          // world units per texel
};

ShadowFit fitShadow(const ShadowView& view, Vec3 lightDirection, int mapSize, float casterReach = 100);

}  // namespace Kelvane::Engine
