/*
 * Pins down the edge behaviour of the scalar helpers in Mathf: rounding of halves, integer results
 * out of range, angle wrapping, and clamping of steps and factors. EXPECT_EQ is used where a
 * result must be exact, EXPECT_FLOAT_EQ where arithmetic may round by a few units in the last
 * place.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace kx {
namespace {

TEST(Mathf, RoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    // 0.49999997f and 8388609 (2^23 + 1) catch rounding done as floor(x + 0.5): in float the sums
    // round up, giving 1 and 8388610.
    const Case cases[] = {{2.5f, 2}, {3.5f, 4},   {-2.5f, -2},      {-3.5f, -4},
                          {0.5f, 0}, {1.5f, 2},   {-0.5f, 0},       {2.4f, 2},
                          {2.6f, 3}, {-2.6f, -3}, {0.49999997f, 0}, {8388609.0f, 8388609}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::round(c.in), static_cast<float>(c.out)) << c.in;
        EXPECT_EQ(Mathf::roundToInt(c.in), c.out) << c.in;
    }
    // Far outside the int range, so round() cannot go through an integer.
    EXPECT_EQ(Mathf::round(1e20f), 1e20f);
}

TEST(Mathf, IntConversions) {
    EXPECT_EQ(Mathf::floorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::ceilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::floorToInt(2.0f), 2);
    // NaN and values beyond INT_MAX must give INT_MIN; a plain C++ cast would be undefined for
    // them.
    EXPECT_EQ(Mathf::roundToInt(std::numeric_limits<float>::quiet_NaN()), INT_MIN);
    EXPECT_EQ(Mathf::ceilToInt(3e9f), INT_MIN);
}

TEST(Mathf, DeltaAngleIsInHalfOpenRange) {
    struct Case {
        float current, target, delta;
    };
    // The range is (-180, 180], so half a turn is +180 in both directions. From 0 to -181 is -181
    // + 360 = 179.
    const Case cases[] = {{0, 90, 90},   {0, 270, -90},  {0, 180, 180},  {180, 0, 180},  {10, 370, 0},
                          {350, 10, 20}, {10, 350, -20}, {-720, 30, 30}, {0, -181, 179}, {1080, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::deltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;
    }
}

TEST(Mathf, RepeatPingPongAndAngles) {
    EXPECT_FLOAT_EQ(Mathf::repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Mathf::repeat(0, 360), 0);
    EXPECT_FLOAT_EQ(Mathf::repeat(-2.5f, 1), 0.5f);
    const float r = Mathf::repeat(-1e-8f, 360); // rounds up to the length: clamped, never above it
    EXPECT_TRUE(r >= 0.0f && r <= 360.0f);
    // The value climbs to 2 and falls back over a cycle of 4: 3 is one past the top, and 5 is one
    // into the next cycle.
    EXPECT_FLOAT_EQ(Mathf::pingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::pingPong(5, 2), 1);
    // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::lerpAngle(10, 350, 2.0f), -10); // t clamped
    EXPECT_FLOAT_EQ(Mathf::moveTowardsAngle(350, 10, 5), 355);
    // The step exceeds the 20 degrees left, so the target is returned as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::moveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::moveTowardsAngle(10, 350, 5), 5);
}

TEST(Mathf, MoveLerpAndSmoothStep) {
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::lerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(10, 20, 30), 1);
    // Equal ends would mean a division by zero; the result is 0.
    EXPECT_FLOAT_EQ(Mathf::inverseLerp(5, 5, 30), 0);
    EXPECT_FLOAT_EQ(Mathf::smoothStep(0, 10, 0.5f), 5);
    // t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625, times 10.
    EXPECT_FLOAT_EQ(Mathf::smoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::smoothStep(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(Mathf::smoothStep(0, 10, 2), 10);
    EXPECT_EQ(Mathf::clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::clamp01(-0.5f), 0);
}

TEST(Mathf, SignAndApproximately) {
    EXPECT_EQ(Mathf::sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::sign(-2.0f), -1.0f);
    // The allowed gap grows with the operands: about 5e-4 passes at 1000, while 5e-6 fails at 1.
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.0f + 5e-6f));
    EXPECT_TRUE(Mathf::approximately(1000.0f, 1000.0005f));
    EXPECT_TRUE(Mathf::approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::approximately(0.0f, 1e-30f));
}

} // namespace
} // namespace kx
