#pragma once

#include <string>

namespace kx {

// Engine conventions: y up, x right, z forward (left-handed).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Approximate equality: squared distance below 1e-10, as the engine compares vectors.
    bool operator==(const Vector3& o) const;
    bool operator!=(const Vector3& o) const { return !(*this == o); }
    bool exactlyEquals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Zero vector when the length is 1e-5 or less.
    Vector3 normalized() const;
    void normalize() { *this = normalized(); }
    bool isFinite() const;

    static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // A unit vector perpendicular to v: cross(v, right) normalised, or cross(v, up) when v lies (nearly)
    // along x. Zero for a (near) zero v.
    static Vector3 perpendicular(const Vector3& v);
    static float distance(const Vector3& a, const Vector3& b);
    // Degrees in [0, 180]; 0 when either vector is (near) zero.
    static float angle(const Vector3& from, const Vector3& to);
    // Signed degrees about axis, in [-180, 180].
    static float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    // t clamped to [0, 1].
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Turns current toward target by at most maxRadiansDelta (never past it) in the plane of the two, or in
    // the plane of current and perpendicular(current) when they are opposite; its length moves toward the
    // target's by at most maxMagnitudeDelta (0 keeps current's length). Negative deltas move away. With a
    // (near) zero vector, or when the two already point the same way: moveTowards(current, target,
    // maxMagnitudeDelta).
    static Vector3 rotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    static Vector3 project(const Vector3& v, const Vector3& onNormal);
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 reflect(const Vector3& direction, const Vector3& normal);
    static Vector3 clampMagnitude(const Vector3& v, float maxLength);
    static Vector3 min(const Vector3& a, const Vector3& b);
    static Vector3 max(const Vector3& a, const Vector3& b);

    std::string toString() const;
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

} // namespace kx
