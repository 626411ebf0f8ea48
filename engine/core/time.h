#pragma once
// Frame time. Scaled frame time = unscaled (clamped to the longest step) times
// the time scale; at time scale 0 the scaled clock stands still.

namespace Kelvane::Engine {

class Time {
public:
    float deltaTime() const { return delta_; }            // scaled, seconds
    float unscaledDeltaTime() const { return unscaled_; }  // clamped, seconds
    double time() const { return time_; }                  // scaled since start
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return unscaledTime_; }
    float timeScale() const { return scale_; }
    void setTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
    float maximumDeltaTime() const { return maxDelta_; }
    void setMaximumDeltaTime(float seconds) { maxDelta_ = seconds; }
    unsigned long long frameCount() const { return frame_; }

    void advance(double unscaledSeconds);

private:
    float delta_ = 0, unscaled_ = 0, scale_ = 1, maxDelta_ = 1.0f / 3.0f;
    double time_ = 0, unscaledTime_ = 0;
    unsigned long long frame_ = 0;
};

}  // namespace Kelvane::Engine
