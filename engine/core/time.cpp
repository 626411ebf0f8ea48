#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace Kelvane::Engine {

void Time::advance(double unscaledSeconds) {
    double real = std::isfinite(unscaledSeconds) && unscaledSeconds > 0 ? unscaledSeconds : 0.0;
    unscaled_ = static_cast<float>(std::min(real, static_cast<double>(maxDelta_)));
    delta_ = unscaled_ * scale_;
    unscaledTime_ += unscaled_;
    time_ += delta_;
    realTime_ += real;
    ++frame_;
}

}  // namespace Kelvane::Engine
