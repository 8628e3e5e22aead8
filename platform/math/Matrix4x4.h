#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace kx {

// Column-major 4x4 matrix acting on column vectors: p' = M * p.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 translate(const Vector3& t);
    static Matrix4x4 rotate(const Quaternion& q);
    static Matrix4x4 scale(const Vector3& s);
    // Translation * rotation * scale.
    static Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);

    // Element at row r, column c.
    float operator()(int r, int c) const { return m[c * 4 + r]; }
    float& operator()(int r, int c) { return m[c * 4 + r]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 multiplyPoint(const Vector3& p) const;    // with perspective divide
    Vector3 multiplyPoint3x4(const Vector3& p) const; // affine
    Vector3 multiplyVector(const Vector3& v) const;   // no translation
    // General inverse; identity when singular (|det| at most 1e-6 times the product of the column lengths,
    // translation left out for affine matrices).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
};

} // namespace kx
