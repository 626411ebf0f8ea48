#pragma once
// Steps a world headless with a fixed frame time: for tests, benchmarks and
// the command-line runner.
#include <functional>

#include "engine/core/world.h"

namespace Kelvane::Engine {

class FrameDriver {
public:
    explicit FrameDriver(World& world, double frameTime = 1.0 / 60.0) : world_(world), dt_(frameTime) {}
    double frameTime() const { return dt_; }
    void setFrameTime(double dt) { dt_ = dt; }

    void step() { world_.step(dt_); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    // Steps until `done` holds after a frame or maxFrames have run; true when
    // the condition was met.
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            step();
            if (done()) return true;
        }
        return false;
    }
    // Runs for this many seconds of unscaled time.
    void runSeconds(double seconds) {
        int frames = static_cast<int>(seconds / dt_ + 0.5);
        run(frames);
    }

private:
    World& world_;
    double dt_;
};

}  // namespace Kelvane::Engine
