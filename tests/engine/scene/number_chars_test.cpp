/*
 * Compares the fallback number formatter and parser with std::to_chars and std::from_chars.
 * Formatted text is judged by reading it back and counting its significant digits; parsing is
 * judged by error code, stop position and value. Chosen edge cases run first, then bit patterns
 * from a generator with a fixed seed, so a failure repeats on the next run.
 */
#include "engine/scene/number_chars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace Kelvane::Engine {
namespace {

template <typename T>
std::string shortestText(T v, bool fallback) {
    char buffer[64];
    auto [end, ec] = fallback ? fallbackNumberToChars(buffer, buffer + sizeof buffer, v)
                              : std::to_chars(buffer, buffer + sizeof buffer, v);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

// The fallback must read back exactly and be as short as the standard form
// (the texts may differ in exponent spelling, "1e+20" against "1e20").
template <typename T>
void expectSameAsStandard(T v) {
    std::string mine = shortestText(v, true);
    std::string standard = shortestText(v, false);
    // A float is read with strtof, because reading it as a double and narrowing would round twice
    // and could land on a neighbouring value.
    T back = sizeof(T) == sizeof(float) ? std::strtof(mine.c_str(), nullptr) : std::strtod(mine.c_str(), nullptr);
    EXPECT_EQ(back, v) << mine;
    // Significant digits of the mantissa: leading zeros ("0.001") and
    // trailing ones of a whole number ("100") do not count.
    auto significant = [](const std::string& s) {
        std::string m = s.substr(0, s.find_first_of("eE"));
        std::erase(m, '.');
        std::erase(m, '-');
        std::size_t first = m.find_first_not_of('0');
        // Zero has no nonzero digit to find, so it counts as one digit however it is spelled.
        if (first == std::string::npos) return std::size_t{1};
        std::size_t last = m.find_last_not_of('0');
        // For "-0.00120" the stripped text is "000120", first is 3 and last is 4, which gives 2
        // digits.
        return last - first + 1;
    };
    EXPECT_LE(significant(mine), significant(standard)) << mine << " against " << standard;
}

TEST(NumberChars, FallbackWritesShortestRoundTrip) {
    for (double v : {0.0, -0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 1e20, 1e-7, 123456789.125, 5e-324,
                     std::numeric_limits<double>::max(), 0.30000000000000004}) {
        SCOPED_TRACE(v);
        expectSameAsStandard(v);
    }
    for (float v : {0.0f, 0.1f, 1.0f / 3.0f, 16777217.0f, 1e-45f, 3.4028235e38f, -7.25f}) {
        SCOPED_TRACE(v);
        expectSameAsStandard(v);
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Random bits can form an infinity or a NaN, which have no digits to compare.
        if (!std::isfinite(d)) continue;
        expectSameAsStandard(d);
        // The factor brings the largest double, about 1.8e308, down to about 1.8e8, so the cast
        // cannot overflow a float.
        expectSameAsStandard(static_cast<float>(d * 1e-300));
    }
}

TEST(NumberChars, FallbackReadsAsFromChars) {
    const char* texts[] = {"0",   "-0", "12.5",    "-3e2",  "1e400", "-1e400", "1e-400", ".5",
                           "5.",  "1e", "1.5e+3x", "0x1p3", "+1",    " 1",     "inf",    "-Infinity",
                           "nan", "-",  "",        "e5",    "-.e1",  "00012"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const char* end = text + std::strlen(text);
        double mine = 42, standard = 42;
        auto a = fallbackNumberFromChars(text, end, mine);
        auto b = std::from_chars(text, end, standard);
        EXPECT_EQ(a.ec, b.ec);
        EXPECT_EQ(a.ptr - text, b.ptr - text);
        // When the standard parser fails, as on "1e400", only the error code and stop position
        // have to agree.
        if (b.ec == std::errc()) {
            // NaN is unequal to itself, so two NaN results need their own test.
            EXPECT_TRUE(mine == standard || (std::isnan(mine) && std::isnan(standard)));
        }
    }
}

TEST(NumberChars, FallbackReportsTooSmallBuffer) {
    char buffer[4];
    // "0.125" takes five characters and cannot fit in four, while "0.5" takes three.
    EXPECT_EQ(fallbackNumberToChars(buffer, buffer + sizeof buffer, 0.125).ec, std::errc::value_too_large);
    EXPECT_EQ(fallbackNumberToChars(buffer, buffer + sizeof buffer, 0.5).ec, std::errc());
}

}  // namespace
}  // namespace Kelvane::Engine
