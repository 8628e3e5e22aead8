/*
 * Checks the vector functions, mainly for Vector3 with a few for Vector2: angles, normalising,
 * stepping towards a target, projections and text output. Much of the input is awkward on purpose:
 * zero, very short, parallel or opposite vectors, and steps longer than the way left. Results are
 * mostly compared through vecNear; exactlyEquals is used where a result must be exact, because
 * operator== allows a small difference.
 */
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

#include "MathTestHelpers.h"

#include <cmath>

namespace kx {
namespace {

using test::vecNear;

// A quarter turn in radians, the unit rotateTowards() takes, whereas angle() returns degrees.
constexpr float kHalfPi = Mathf::PI / 2.0f;

TEST(Vector3, AngleIsZeroForZeroVectors) {
    struct Case {
        Vector3 a, b;
        float deg;
    };
    // The cut-off applies to the product of the lengths: 1e-8 * 1e-8 = 1e-16 counts as zero, while
    // 1e-5 * 1 is still measured and gives 90.
    const Case cases[] = {
        {Vector3::zero(), Vector3::right(), 0},   {Vector3::zero(), Vector3::zero(), 0},
        {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0}, // |a||b| < 1e-15
        {{1e-5f, 0, 0}, {0, 1, 0}, 90},           {Vector3::right(), Vector3::right() * 3, 0},
        {Vector3::right(), Vector3::left(), 180}, {Vector3::forward(), {1, 0, 1}, 45},
        {{1, 2, 3}, {1.0000001f, 2, 3}, 0}, // dot / |a||b| above 1 is clamped
    };
    for (const Case& c : cases) {
        const float deg = Vector3::angle(c.a, c.b);
        EXPECT_FALSE(std::isnan(deg));
        // The wide tolerance is needed because acos is steep near 1: a dot product that is 6e-8
        // too small already reads as about 0.02 degrees.
        EXPECT_NEAR(deg, c.deg, 0.05f) << c.a.toString() << " " << c.b.toString();
    }
    // The axis decides the sign: forward to right is positive about up, the same direction as a
    // positive yaw.
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90, 1e-3f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90, 1e-3f);
}

TEST(Vector3, NormalizeCutsOffAt1eMinus5) {
    // Lengths of 0.9e-5 and 1.1e-5 enclose the cut-off: the shorter gives exactly zero, the longer
    // a full unit vector.
    EXPECT_TRUE(Vector3(0.9e-5f, 0, 0).normalized().exactlyEquals(Vector3::zero()));
    EXPECT_TRUE(Vector3::zero().normalized().exactlyEquals(Vector3::zero()));
    EXPECT_TRUE(vecNear(Vector3(1.1e-5f, 0, 0).normalized(), Vector3::right(), 1e-6f));
    EXPECT_TRUE(vecNear(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}, 1e-6f));
    Vector3 v(0, -7, 0);
    v.normalize();
    EXPECT_TRUE(v.exactlyEquals(Vector3::down()));
    EXPECT_TRUE(Vector2(0.9e-5f, 0).normalized() == Vector2::zero());
    EXPECT_FLOAT_EQ(Vector2(3, 4).normalized().y, 0.8f);
}

TEST(Vector3, EqualityIsApproximate) {
    // A difference of 5e-6 still counts as equal and 2e-5 does not. Equality is therefore not
    // transitive: many small steps add up to an unequal vector.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 5e-6f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1 + 2e-5f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3).exactlyEquals(Vector3(1 + 5e-6f, 2, 3)));
    EXPECT_EQ(Vector2(1, 2), Vector2(1, 2 + 5e-6f));
}

TEST(Vector3, RotateTowardsTable) {
    const float s = std::sqrt(0.5f);
    struct Case {
        Vector3 current, target;
        // The turn and the change in length have separate limits, in radians and in units.
        float maxRad, maxMag;
        Vector3 expected;
    };
    // The start has length 2 and the target length 4, so a length step of 1 gives 3, and one of
    // 100 stops at 4.
    const Case cases[] = {
        {Vector3::forward() * 2, Vector3::right() * 4, kHalfPi / 2, 0, Vector3(s, 0, s) * 2}, // keeps length
        {Vector3::forward() * 2, Vector3::right() * 4, 10, 0, Vector3::right() * 2},          // no overshoot
        {Vector3::forward() * 2, Vector3::right() * 4, 10, 1, Vector3::right() * 3},
        {Vector3::forward() * 2, Vector3::right() * 4, 10, 100, Vector3::right() * 4},
        {Vector3::forward() * 2, Vector3::right() * 4, 0, 0, Vector3::forward() * 2},
        // Opposite: turns in the plane of perpendicular(forward) = up, and stops at the target.
        {Vector3::forward(), Vector3::back(), kHalfPi, 0, Vector3::up()},
        {Vector3::forward(), Vector3::back() * 2, 10, 0, Vector3::back()},
        // Zero length or parallel: moveTowards with maxMagnitudeDelta.
        {Vector3::zero(), Vector3::right() * 3, 1, 1, Vector3::right()},
        {Vector3::forward() * 2, Vector3::zero(), 1, 0.5f, Vector3::forward() * 1.5f},
        {Vector3::forward(), Vector3::forward() * 3, 1, 1, Vector3::forward() * 2},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vecNear(Vector3::rotateTowards(c.current, c.target, c.maxRad, c.maxMag), c.expected))
            << c.current.toString() << " -> " << c.target.toString() << " by " << c.maxRad << ", "
            << c.maxMag;
    }
}

TEST(Vector3, RotateTowardsStepsKeepLengthAndNeverOvershoot) {
    const Vector3 targets[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.001f}, {-1, -2, -3}};
    // 0.3 radians is about 17.2 degrees. Twenty steps make 6 radians, more than the half turn that
    // the farthest target could need, so every run ends on its target direction.
    const float step = 0.3f;
    for (const Vector3& target : targets) {
        Vector3 current(2, -1, 0.5f);
        const float length = current.magnitude();
        for (int i = 0; i < 20; ++i) {
            const float before = Vector3::angle(current, target);
            // Each result feeds the next step, so rounding errors would add up and show in the
            // length check.
            current = Vector3::rotateTowards(current, target, step, 0);
            EXPECT_NEAR(current.magnitude(), length, 1e-4f);
            // The angle left shrinks by one full step each time and stays at 0 once reached; an
            // overshoot would make it grow again.
            EXPECT_NEAR(Vector3::angle(current, target), std::max(0.0f, before - step * Mathf::Rad2Deg),
                        0.05f);
        }
        EXPECT_TRUE(vecNear(current, target.normalized() * length));
    }
}

TEST(Vector3, MoveTowards) {
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    // A negative step moves away from the target, and starting on the target must not divide by
    // the zero distance. (0, 3, 4) has length 5, so a step of 2.5 goes half way.
    const Case cases[] = {
        {Vector3::zero(), {10, 0, 0}, 3, {3, 0, 0}},
        {Vector3::zero(), {10, 0, 0}, 20, {10, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}, 5, {1, 1, 1}},
        {Vector3::zero(), {10, 0, 0}, 0, Vector3::zero()},
        {Vector3::zero(), {0, 3, 4}, 2.5f, {0, 1.5f, 2}},
        {Vector3::zero(), {10, 0, 0}, -1, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vecNear(Vector3::moveTowards(c.current, c.target, c.maxDelta), c.expected)) << c.maxDelta;
    }
    EXPECT_EQ(Vector2::moveTowards({0, 0}, {0, 10}, 4), Vector2(0, 4));
    EXPECT_EQ(Vector2::moveTowards({0, 0}, {0, 10}, 40), Vector2(0, 10));
}

TEST(Vector3, ProjectionsAndClamps) {
    // The length of the second vector cancels out: 8 / 4 = 2, times (0, 2, 0) is (0, 4, 0).
    // Projecting onto zero gives zero.
    EXPECT_TRUE(vecNear(Vector3::project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(vecNear(Vector3::project({3, 4, 5}, Vector3::zero()), Vector3::zero()));
    EXPECT_TRUE(vecNear(Vector3::projectOnPlane({3, 4, 5}, Vector3::up()), {3, 0, 5}));
    // Only the part along the normal changes sign, so the downward -1 becomes +1.
    EXPECT_TRUE(vecNear(Vector3::reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(vecNear(Vector3::clampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2}));
    EXPECT_TRUE(vecNear(Vector3::clampMagnitude({0, 3, 4}, 10), {0, 3, 4}));
    EXPECT_TRUE(vecNear(Vector3::lerp({0, 0, 0}, {2, 4, 6}, 1.5f), {2, 4, 6}));
    EXPECT_TRUE(vecNear(Vector3::lerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), {3, 6, 9}));
    // Taken per component, so the result can mix both inputs.
    EXPECT_TRUE(vecNear(Vector3::min({1, 5, -2}, {3, 0, -1}), {1, 0, -2}));
    EXPECT_TRUE(vecNear(Vector3::max({1, 5, -2}, {3, 0, -1}), {3, 5, -1}));
    // All three axes are tried because a method that crosses with one fixed axis would fail for
    // the vector parallel to it.
    for (const Vector3& v : {Vector3::right(), Vector3::up(), Vector3::forward(), Vector3(1, 2, 3)}) {
        const Vector3 p = Vector3::perpendicular(v);
        EXPECT_NEAR(p.magnitude(), 1, 1e-6f);
        EXPECT_NEAR(Vector3::dot(p, v), 0, 1e-6f);
    }
}

TEST(Vector3, ToStringUsesTwoDecimals) {
    EXPECT_EQ(Vector3(1, 2, 3).toString(), "(1.00, 2.00, 3.00)");
    // Values are rounded, not cut off: -5.678 prints as -5.68. The next line shows that 1e3f
    // prints without an exponent.
    EXPECT_EQ(Vector3(1.234f, -5.678f, 0).toString(), "(1.23, -5.68, 0.00)");
    EXPECT_EQ(Vector2(0.5f, 1e3f).toString(), "(0.50, 1000.00)");
}

} // namespace
} // namespace kx
