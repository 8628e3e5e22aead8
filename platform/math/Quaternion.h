#pragma once

#include "platform/math/Vector3.h"

#include <string>

namespace kx {

// Unit quaternion rotation. Euler angles are in degrees, applied z (roll), then x (pitch), then y (yaw):
// euler(x, y, z) = angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward). a * b applies b, then a.
// Positive angles turn by the left-hand rule (y up, x right, z forward): +90 about y takes forward to right,
// a positive pitch tips forward down, a positive roll takes right to up.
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
    // Any angle, wrapped. Identity when the axis length is 1e-5 or less.
    static Quaternion angleAxis(float deg, const Vector3& axis);
    // Rotation whose forward (+z) is along forward and whose up is as close to up as possible.
    // A zero forward gives identity; forward (nearly) parallel to up, or a zero up, gives
    // fromToRotation(Vector3::forward(), forward).
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation taking from onto to; opposite vectors turn 180 degrees about
    // Vector3::perpendicular(from): cross(from, right), or cross(from, up) when from lies along x. So
    // forward -> back turns about up. Identity when either vector is (near) zero.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion inverse(const Quaternion& q);
    static Quaternion normalize(const Quaternion& q);
    static float dot(const Quaternion& a, const Quaternion& b);
    // Degrees in [0, 180]: 2 acos(min(|dot|, 1)); 0 when the two are equal by operator==.
    static float angle(const Quaternion& a, const Quaternion& b);
    // t clamped to [0, 1], along the shortest arc, normalised result.
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta (to itself when within reach or angle() is 0).
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // (pitch, yaw, roll) with euler(eulerAngles()) the same rotation. Each angle in [0, 360); the pitch in
    // [0, 90] or [270, 360), so a rotation made with pitch 100 reads pitch 80 with yaw and roll turned by
    // 180. Looking (nearly) straight up or down the roll reads 0 and the yaw carries the whole turn.
    Vector3 eulerAngles() const;
    // Angle in [0, 180] degrees and unit axis; the axis is right() for (near) identity.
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
