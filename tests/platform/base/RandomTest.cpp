#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace kx {
namespace {

std::vector<uint32_t> draws(Random& r, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(r.nextU32());
    return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(1234);
    Random b(1234);
    Random c(1235);
    std::vector<uint32_t> first = draws(a, 64);
    EXPECT_EQ(first, draws(b, 64));
    EXPECT_NE(first, draws(c, 64));

    // Reseeding restarts the sequence, whatever was drawn before.
    a.seed(1234);
    EXPECT_EQ(draws(a, 64), first);

    // A zero seed must still give a live generator.
    Random zero(0);
    std::vector<uint32_t> z = draws(zero, 64);
    EXPECT_GT(std::set<uint32_t>(z.begin(), z.end()).size(), 60u);
}

TEST(Random, GlobalIsOneInstance) {
    EXPECT_EQ(&Random::global(), &Random::global());
    Random::global().seed(99);
    Random local(99);
    EXPECT_EQ(Random::global().nextU32(), local.nextU32());
}

TEST(Random, FloatsStayWithinTheirBounds) {
    Random r(7);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        float x = r.range(-3.0f, 7.0f);
        ASSERT_GE(x, -3.0f);
        ASSERT_LE(x, 7.0f);
        float swapped = r.range(7.0f, -3.0f);
        ASSERT_GE(swapped, -3.0f);
        ASSERT_LE(swapped, 7.0f);
    }
    // Spread over the whole interval, not bunched at one end.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, IntRangeHitsEveryValueButTheTop) {
    Random r(42);
    int counts[7] = {};
    for (int i = 0; i < 7000; ++i) {
        int v = r.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        ++counts[v + 3];
    }
    // Each value expects 1000 draws; a biased or stuck generator falls far outside this.
    for (int count : counts) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(Random, IntRangeEdges) {
    Random r(5);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(r.range(3, 4), 3);
        EXPECT_EQ(r.range(5, 5), 5);
        EXPECT_EQ(r.range(5, -5), 5);
        int wide = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
    // The full span still reaches both signs.
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        int v = r.range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

} // namespace
} // namespace kx
