/*
 * A plain two-float value type whose arithmetic is inline and constexpr, while the operations that
 * need a square root, clamping or formatting are defined out of line.
 */
#pragma once

#include <string>

namespace kx {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    // Tolerant: true when the points are less than 1e-5 apart, so a == b and b == c do not imply a
    // == c.
    bool operator==(const Vector2& o) const;
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    float magnitude() const;
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Zero vector when the length is 1e-5 or less, so the result is not always of unit length.
    Vector2 normalized() const;
    static constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float distance(const Vector2& a, const Vector2& b);
    // t is clamped to [0, 1], so the result stays between a and b.
    static Vector2 lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);

    std::string toString() const;
};

} // namespace kx
