/*
 * Builds 4x4 transforms, combines them, applies them to points and directions, and inverts them.
 * Vectors are columns multiplied on the right, so in a product the right-hand matrix acts first.
 * The translation sits in m[12] to m[14] and the bottom row feeds only the perspective divide in
 * multiplyPoint. Inversion has no failure flag: a matrix judged singular yields the identity.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace kx {

namespace {

// Below this |det| / (product of the column lengths), a matrix counts as singular. The ratio does not depend
// on scale: 1 for orthogonal columns, 0 for dependent ones.
constexpr double kSingularRatio = 1e-6;

} // namespace

Matrix4x4 Matrix4x4::translate(const Vector3& t) {
    Matrix4x4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::rotate(const Quaternion& q) {
    // Going through trs means the quaternion is normalized here as well.
    return trs(Vector3::zero(), q, Vector3::one());
}

Matrix4x4 Matrix4x4::scale(const Vector3& s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::trs(const Vector3& t, const Quaternion& rotation, const Vector3& s) {
    // The products below give a pure rotation only for a unit quaternion; any other length would
    // add scaling or skew.
    const Quaternion q = rotation.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Each column is a rotated axis times its own scale factor, so a point is scaled first, then
    // rotated, then moved. For 90 degrees about z, zz and wz are both 0.5, making the first column
    // (0, s.x, 0): the x axis turns onto y.
    r(0, 0) = (1.0f - 2.0f * (yy + zz)) * s.x;
    r(1, 0) = 2.0f * (xy + wz) * s.x;
    r(2, 0) = 2.0f * (xz - wy) * s.x;
    r(0, 1) = 2.0f * (xy - wz) * s.y;
    r(1, 1) = (1.0f - 2.0f * (xx + zz)) * s.y;
    r(2, 1) = 2.0f * (yz + wx) * s.y;
    r(0, 2) = 2.0f * (xz + wy) * s.z;
    r(1, 2) = 2.0f * (yz - wx) * s.z;
    r(2, 2) = (1.0f - 2.0f * (xx + yy)) * s.z;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row of the left matrix times column of the right one. Sums go into a separate
                // result, so multiplying a matrix by itself reads unmodified elements.
                sum += (*this)(row, k) * o(k, c);
            }
            r(row, c) = sum;
        }
    }
    return r;
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const {
    const Vector3 v = multiplyPoint3x4(p);
    // w comes from the bottom row. For an affine matrix it is 1 and the result equals
    // multiplyPoint3x4, which skips the divide.
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return v / w;
}

Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const {
    return multiplyVector(p) + getPosition();
}

Vector3 Matrix4x4::multiplyVector(const Vector3& v) const {
    // Translation is left out, so this suits directions and offsets; multiplyPoint3x4 adds it for
    // positions.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion in double: a[] is m[] column-major, inv[] the adjugate.
    double a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<double>(m[i]);
    }
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // The first row of the adjugate times the first column of the matrix gives the determinant,
    // reusing cofactors already computed.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];

    // Hadamard's bound |det| <= product of the column lengths. An affine matrix is singular exactly when its
    // upper 3x3 is, so its translation column (of any size) is left out of the bound.
    const bool affine = m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
    double bound = 1.0;
    for (int c = 0; c < (affine ? 3 : 4); ++c) {
        const int rows = affine ? 3 : 4;
        double sq = 0.0;
        for (int r = 0; r < rows; ++r) {
            sq += a[c * 4 + r] * a[c * 4 + r];
        }
        bound *= std::sqrt(sq);
    }
    // Relative to the bound, a uniform scale of 0.001 passes: det and bound are both about 1e-9. A
    // zero column makes both 0, and the strict test then rejects it before the division. The
    // negated form also rejects a NaN bound.
    if (!std::isfinite(det) || !(std::fabs(det) > kSingularRatio * bound)) {
        return identity();
    }

    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) {
        // Narrowed to float only after the division, so the cofactors keep double precision until
        // the end.
        r.m[i] = static_cast<float>(inv[i] / det);
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            // For a pure rotation this equals the inverse; with scale or translation it does not.
            r(row, c) = (*this)(c, row);
        }
    }
    return r;
}

} // namespace kx
