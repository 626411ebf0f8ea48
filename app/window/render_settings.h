#pragma once
// How the program sets up the GL renderer from the command line.
#include "app/options.h"
#include "engine/window/gl_renderer.h"

namespace Kelvane::App {

// Samples per pixel: 4, unless turned off, or on a software rasteriser
// (where it costs three to four times the frame) unless asked for there.
inline int multisampleCount(const RunOptions& run, const Engine::GlRenderer& renderer) {
    if (!run.multisample) return 0;
    if (renderer.softwareRasteriser() && !run.multisampleForced) return 0;
    return 4;
}

}  // namespace Kelvane::App
