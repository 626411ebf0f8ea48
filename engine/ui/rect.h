#pragma once
// An axis-aligned rectangle: min is the bottom-left corner, max the top-right.
#include "engine/math/types.h"

namespace Kelvane::Engine {

struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Kelvane::Engine
