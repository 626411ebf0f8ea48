// The seeded generator: ranges and repeatability.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/random.h"

namespace Kelvane::Engine {
namespace {

// Checks the seeded generator: equal seeds give equal draws, a whole-number range leaves out its
// upper end, and a float range includes both of its ends.
TEST(RandomTest, SameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
    Random a(42), b(42), c(43);
    std::vector<float> fa, fb, fc;
    for (int i = 0; i < 100; ++i) {
        fa.push_back(a.range(-5.0f, 5.0f));
        fb.push_back(b.range(-5.0f, 5.0f));
        fc.push_back(c.range(-5.0f, 5.0f));
        // Mixing whole-number draws between the float draws shows that both kinds stay in step.
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
        c.range(0, 1000);
    }
    EXPECT_EQ(fa, fb);
    EXPECT_NE(fa, fc);
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.value(), b.value());
}

TEST(RandomTest, WholeNumberRangeCoversAToBelowB) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range returns its first bound.
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 2), 4);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.range(9, 10), 9);
    // The width, 4294967295, does not fit in an int, so plain int subtraction could not form it.
    int extreme = r.range(INT_MIN, INT_MAX);
    EXPECT_LT(extreme, INT_MAX);
}

TEST(RandomTest, FloatRangeStaysInsideAndReachesBothEnds) {
    Random r(3);
    // Reaching an end may take about 2^24 draws; the loop allows 2^28, sixteen times that, and
    // stops once both were seen.
    bool low = false, high = false;
    // Each end has a chance of one in 2^24 + 1 per draw.
    for (int i = 0; i < (1 << 28) && !(low && high); ++i) {
        float v = r.range(2.0f, 4.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 4.0f);
        low |= v == 2.0f;
        high |= v == 4.0f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
    float reversed = r.range(4.0f, 2.0f);
    EXPECT_TRUE(reversed >= 2.0f && reversed <= 4.0f);
}

}  // namespace
}  // namespace Kelvane::Engine
