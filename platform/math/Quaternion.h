#pragma once

#include "platform/math/Vector3.h"

#include <string>

namespace kx {

// Unit quaternion rotation. Euler angles are in degrees, applied z (roll), then x (pitch), then y (yaw).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(const Vector3& deg) { return euler(deg.x, deg.y, deg.z); }
    // Identity when the axis is (near) zero.
    static Quaternion angleAxis(float deg, const Vector3& axis);
    // Rotation whose forward (+z) is along forward and whose up is as close to up as possible.
    // A zero forward gives identity; forward parallel to up keeps a valid rotation about forward.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation taking from onto to; opposite vectors turn 180 degrees about a fixed perpendicular.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion inverse(const Quaternion& q);
    static Quaternion normalize(const Quaternion& q);
    static float dot(const Quaternion& a, const Quaternion& b);
    // Degrees in [0, 180].
    static float angle(const Quaternion& a, const Quaternion& b);
    // t clamped to [0, 1], along the shortest arc, normalised result.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // Each angle in [0, 360); the pitch in [0, 90] or [270, 360).
    Vector3 eulerAngles() const;
    void toAngleAxis(float& deg, Vector3& axis) const;
    Quaternion normalized() const { return normalize(*this); }
    bool isFinite() const;

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
    // Same rotation: |dot| close to 1.
    bool operator==(const Quaternion& o) const;
    bool operator!=(const Quaternion& o) const { return !(*this == o); }

    std::string toString() const;
};

} // namespace kx
