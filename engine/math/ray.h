#pragma once
// A half-line in world space: an origin and a unit direction.
#include "engine/math/types.h"

namespace Kelvane::Engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};

    Vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace Kelvane::Engine
