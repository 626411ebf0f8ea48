/*
 * Fits an orthographic light view around a slice of the camera's frustum. It finds the eight
 * corners, wraps them in a sphere around their average and snaps the centre to whole texels in
 * light space. Texel size follows from the radius, so the snapping grid holds still only while the
 * radius does.
 */
#include "engine/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace Kelvane::Engine {

ShadowFit fitShadow(const ShadowView& view, Vec3 lightDirection, int mapSize, float casterReach) {
    const Vec3 light = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : Vec3(0, -1, 0);
    const Vec3 forward = view.cameraRotation * Vec3(0, 0, 1), right = view.cameraRotation * Vec3(1, 0, 0),
               up = view.cameraRotation * Vec3(0, 1, 0);
    const float nearPlane = std::max(view.nearPlane, 0.0f), farPlane = std::max(view.distance, nearPlane + 1e-3f);
    Vec3 corners[8];
    Vec3 centre(0);
    for (int i = 0; i < 8; ++i) {
        const float d = i < 4 ? nearPlane : farPlane;
        const float h = d * view.tanHalfFov, w = h * view.aspect;
        // Bit 0 of i picks left or right, bit 1 down or up: corner 6 is far, left and up.
        corners[i] = view.cameraPosition + forward * d + right * (i & 1 ? w : -w) + up * (i & 2 ? h : -h);
        centre += corners[i] / 8.0f;
    }
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // Rounding up to sixteenths absorbs small float differences: 10.01 becomes 10.0625.
    radius = std::max(std::ceil(radius * 16) / 16, 1e-2f);  // steady size as the camera turns

    // lookAt needs an up vector that is not parallel to the light, so a nearly vertical light uses
    // Z.
    const Vec3 worldUp = std::abs(light.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The eye stays at the world origin, so this matrix only rotates and the texel grid does not
    // move with the camera; the bounds below carry the offset.
    glm::mat4 lightView = glm::lookAtLH(Vec3(0), light, worldUp);
    // Moves the centre in whole texels across the light's view.
    const int size = std::max(mapSize, 1);
    const float texel = 2 * radius / static_cast<float>(size);
    Vec3 inLight = Vec3(lightView * Vec4(centre, 1));
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    const glm::mat4 projection =
        glm::orthoLH_NO(inLight.x - radius, inLight.x + radius, inLight.y - radius, inLight.y + radius,
                        inLight.z - radius - casterReach, inLight.z + radius);
    return {projection * lightView, texel};
}

}  // namespace Kelvane::Engine
