/*
 * Comparison helpers for the math tests that return an AssertionResult, so a failing EXPECT_TRUE
 * prints the values that differ. Vectors are compared by component, rotations by what they do to
 * three axes through vecNear, and angles by their shortest difference.
 */
#pragma once

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::test {

// The tolerance is absolute and applies to each component, not to the distance. A NaN component
// fails, since comparisons with NaN are false.
inline ::testing::AssertionResult vecNear(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    // Prints the raw components too, because toString() rounds to two decimals and could show both
    // sides as equal.
    return ::testing::AssertionFailure() << actual.toString() << " (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << ") != expected " << expected.toString();
}

// Same rotation, checked on the basis vectors (stricter than Quaternion::operator==).
inline ::testing::AssertionResult rotNear(const Quaternion& actual, const Quaternion& expected,
                                          float tol = 1e-4f) {
    // A quaternion and its negation turn vectors the same way, so they count as equal here.
    for (const Vector3& v : {Vector3::forward(), Vector3::up(), Vector3::right()}) {
        if (!vecNear(actual * v, expected * v, tol)) {
            return ::testing::AssertionFailure()
                   << actual.toString() << " != " << expected.toString() << " on " << v.toString();
        }
    }
    return ::testing::AssertionSuccess();
}

// Equal angles modulo 360.
inline ::testing::AssertionResult angleNear(float actual, float expected, float tol = 1e-3f) {
    // The shortest signed turn is compared, so 359.9995 and 0 are only 0.0005 apart.
    if (std::fabs(Mathf::deltaAngle(actual, expected)) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " != " << expected << " (mod 360)";
}

} // namespace kx::test
