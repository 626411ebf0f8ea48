#pragma once
// Value types of the engine. glm does the arithmetic; the conventions
// (left-handed, +Z forward, Z-X-Y euler order in degrees) live in math.h.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Kelvane::Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm::quat(w, x, y, z)

// Colours are four floats, each nominally 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace Kelvane::Engine
