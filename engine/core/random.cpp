/*
 * Maps raw 64-bit draws onto a float range with both ends or an integer range without its upper
 * end.
 */
#include "engine/core/random.h"

namespace Kelvane::Engine {

float Random::range(float a, float b) {
    // 2^24 + 1 evenly spaced steps including both ends.
    constexpr std::uint64_t kSteps = 1u << 24;
    std::uint64_t k = engine_() % (kSteps + 1);
    double u = static_cast<double>(k) / static_cast<double>(kSteps);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widened first because b - a can overflow int. For range(3, 8) the span is 5, and a draw of 7
    // gives 3 + 2 = 5.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(engine_() % span));
}

}  // namespace Kelvane::Engine
