#pragma once
// One seeded generator per world, so a run with a seed repeats exactly.
#include <cstdint>
#include <random>

namespace Kelvane::Engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // A float drawn from [a, b]: both ends can come up.
    float range(float a, float b);
    // A whole number from a up to, never including, b; a when b <= a.
    int range(int a, int b);
    float value() { return range(0.0f, 1.0f); }  // [0, 1]

private:
    std::mt19937_64 engine_;
};

}  // namespace Kelvane::Engine
