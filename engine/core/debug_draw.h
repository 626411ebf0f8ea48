#pragma once
// Scene-editor drawing: components describe lines, balls and wire boxes; in
// play nothing draws them unless a viewer collects them as an overlay.
#include <vector>

#include "engine/math/types.h"

namespace Kelvane::Engine {

class DebugDraw {
public:
    virtual ~DebugDraw() = default;
    virtual void line(Vec3 from, Vec3 to, Color color) = 0;
    virtual void ball(Vec3 centre, float radius, Color color) = 0;
    virtual void wireBox(Vec3 centre, Vec3 size, Color color) = 0;
};

// Keeps every shape it is given, for an overlay or a test.
class DebugDrawCollector final : public DebugDraw {
public:
    struct Line {
        Vec3 from, to;
        Color color;
    };
    struct Ball {
        Vec3 centre;
        float radius;
        Color color;
    };
    struct Box {
        Vec3 centre, size;
        Color color;
    };

    void line(Vec3 a, Vec3 b, Color c) override { lines.push_back({a, b, c}); }
    void ball(Vec3 p, float r, Color c) override { balls.push_back({p, r, c}); }
    void wireBox(Vec3 p, Vec3 s, Color c) override { boxes.push_back({p, s, c}); }
    void clear() {
        lines.clear();
        balls.clear();
        boxes.clear();
    }

    std::vector<Line> lines;
    std::vector<Ball> balls;
    std::vector<Box> boxes;
};

}  // namespace Kelvane::Engine
