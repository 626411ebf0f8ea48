#pragma once
// Sums and products of game integers (score, health, damage) taken in 64
// bits and clamped to the 32-bit range, so an authored extreme (a bonus of
// the largest integer, a huge multiplier) saturates instead of wrapping.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Kelvane::Types {

constexpr int clampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
constexpr int saturatingAdd(int a, int b) { return clampToInt(static_cast<long long>(a) + b); }
constexpr int saturatingMultiply(int a, int b) { return clampToInt(static_cast<long long>(a) * b); }

}  // namespace Kelvane::Types
