#pragma once
// Frame time. Each step's unscaled time is clamped to the longest step; the
// scaled frame time is that times the time scale, and at time scale 0 the
// scaled clock stands still. The clocks add up exactly the frame times they
// report, so a wait of one frame time ends in the next frame. Real time keeps
// the whole step, clamp or not.

namespace Kelvane::Engine {

class Time {
public:
    float deltaTime() const { return delta_; }                 // scaled, seconds
    float unscaledDeltaTime() const { return unscaled_; }      // clamped, seconds
    double time() const { return time_; }                      // sum of the scaled frame times
    double unscaledTime() const { return unscaledTime_; }      // sum of the unscaled frame times
    double realtimeSinceStartup() const { return realTime_; }  // sum of the whole steps
    float timeScale() const { return scale_; }
    void setTimeScale(float scale) { scale_ = scale > 0 ? scale : 0; }  // negative or NaN: 0
    float maximumDeltaTime() const { return maxDelta_; }
    void setMaximumDeltaTime(float seconds) {
        if (seconds > 0) maxDelta_ = seconds;
    }
    unsigned long long frameCount() const { return frame_; }

    // One frame of `unscaledSeconds`; a negative or non-finite step counts as 0.
    void advance(double unscaledSeconds);

private:
    float delta_ = 0, unscaled_ = 0, scale_ = 1, maxDelta_ = 1.0f / 3.0f;
    double time_ = 0, unscaledTime_ = 0, realTime_ = 0;
    unsigned long long frame_ = 0;
};

}  // namespace Kelvane::Engine
