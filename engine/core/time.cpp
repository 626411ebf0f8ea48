#include "engine/core/time.h"

#include <algorithm>

namespace Kelvane::Engine {

void Time::advance(double unscaledSeconds) {
    double step = std::clamp(unscaledSeconds, 0.0, static_cast<double>(maxDelta_));
    unscaled_ = static_cast<float>(step);
    delta_ = static_cast<float>(step * scale_);
    unscaledTime_ += step;
    time_ += step * scale_;
    ++frame_;
}

}  // namespace Kelvane::Engine
