#pragma once
// A framebuffer of its own (colour and depth) to draw a frame into without
// showing it: for screenshots and tests. Needs a current GL context.
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane::Engine {

class GlOffscreenTarget {
public:
    GlOffscreenTarget() = default;
    ~GlOffscreenTarget();
    GlOffscreenTarget(const GlOffscreenTarget&) = delete;
    GlOffscreenTarget& operator=(const GlOffscreenTarget&) = delete;

    // Makes (or remakes) it at this size and binds it; false with the reason.
    bool create(int width, int height, std::string& error);
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Its pixels, red, green, blue, alpha bytes, rows from the top.
    std::vector<std::uint8_t> readPixels() const;

private:
    void release();
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace Kelvane::Engine
