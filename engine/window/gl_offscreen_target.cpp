/*
 * Owns a framebuffer with one colour and one depth renderbuffer, and copies its pixels back to
 * main memory. create() builds it, bind() directs drawing into it and readPixels() fetches the
 * result; release() returns the object to its empty state for the destructor, a failed create()
 * and a rebuild.
 */
#include "engine/window/gl_offscreen_target.h"

#include <epoxy/gl.h>

#include <cstring>

namespace Kelvane::Engine {

GlOffscreenTarget::~GlOffscreenTarget() { release(); }

void GlOffscreenTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    unsigned buffers[] = {color_, depth_};
    if (color_ || depth_) glDeleteRenderbuffers(2, buffers);
    // Zeroed names keep a second release() from deleting names GL may have handed out again.
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool GlOffscreenTarget::create(int width, int height, std::string& error) {
    release();
    if (width <= 0 || height <= 0) {
        error = "an offscreen frame needs a size above 0";
        return false;
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        error =
            "the GL context cannot make an offscreen frame of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Stored after the completeness check, so a failed create() leaves the size at 0x0.
    width_ = width;
    height_ = height;
    return true;
}

void GlOffscreenTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

std::vector<std::uint8_t> GlOffscreenTarget::readPixels() const {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_)), topDown(bottomUp.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL returns the bottom row first, so rows are mirrored: with a height of 3, row 0 comes from
    // row 2 and row 1 stays.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    return topDown;
}

}  // namespace Kelvane::Engine
