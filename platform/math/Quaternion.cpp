#include "platform/math/Quaternion.h"

#include "platform/math/Mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Below this cosine of the pitch (20x the float noise in it at an exact pole), eulerAngles treats the
// rotation as looking straight up or down. Dropping the roll there moves vectors by at most 2 * kPoleCos.
constexpr float kPoleCos = 1e-5f;

// Degrees wrapped into [0, 360); a tiny negative angle reads just below 360, never 360 itself.
float wrapDegrees(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) {
        deg += 360.0f;
    }
    return deg >= 360.0f ? 0.0f : deg;
}

// Rotation with the orthonormal basis right, up, forward as its columns (Shepperd's method: the largest of
// w, x, y, z is taken from the diagonal, the others from off-diagonal sums, so no small divisor occurs).
Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

} // namespace

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    const float hx = wrapDegrees(xDeg) * Mathf::Deg2Rad * 0.5f;
    const float hy = wrapDegrees(yDeg) * Mathf::Deg2Rad * 0.5f;
    const float hz = wrapDegrees(zDeg) * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float deg, const Vector3& axis) {
    const float mag = axis.magnitude();
    if (mag <= 1e-5f) {
        return identity();
    }
    const Vector3 n = axis / mag;
    const float half = wrapDegrees(deg) * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.exactlyEquals(Vector3::zero())) {
        return identity();
    }
    Vector3 r = Vector3::cross(up.normalized(), f);
    // Gram-Schmidt against f keeps the basis orthonormal when up is nearly parallel to forward.
    r -= f * Vector3::dot(r, f);
    const float rMag = r.magnitude();
    if (rMag <= 1e-4f) {
        return fromToRotation(Vector3::forward(), f);
    }
    r /= rMag;
    return fromBasis(r, Vector3::cross(f, r), f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.exactlyEquals(Vector3::zero()) || b.exactlyEquals(Vector3::zero())) {
        return identity();
    }
    const float d = Mathf::clamp(Vector3::dot(a, b), -1.0f, 1.0f);
    Vector3 axis = Vector3::cross(a, b);
    axis -= a * Vector3::dot(axis, a); // exactly perpendicular to from, even when the cross is tiny
    const float axisMag = axis.magnitude();
    if (axisMag <= 1e-7f) {
        if (d > 0.0f) {
            return identity();
        }
        return angleAxis(180.0f, Vector3::perpendicular(a));
    }
    axis /= axisMag;
    const float half = std::atan2(axisMag, d) * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::inverse(const Quaternion& q) {
    const float n = dot(q, q);
    if (!(n > 1e-20f)) {
        return identity();
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::normalize(const Quaternion& q) {
    const float mag = std::sqrt(dot(q, q));
    if (!(mag > 1e-10f)) {
        return identity();
    }
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

float Quaternion::dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(dot(a, b)), 1.0f);
    if (d > 1.0f - 1e-6f) {
        return 0.0f;
    }
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const float sb = dot(a, b) < 0.0f ? -t : t;
    const float sa = 1.0f - t;
    return normalize({a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb});
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = dot(a, b);
    float sign = 1.0f;
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    if (d > 0.9995f) {
        return lerpUnclamped(a, b, t); // nearly equal: the chord is the arc
    }
    const float theta = std::acos(std::min(d, 1.0f));
    const float sinTheta = std::sin(theta);
    const float sa = std::sin((1.0f - t) * theta) / sinTheta;
    const float sb = sign * std::sin(t * theta) / sinTheta;
    return normalize({a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb});
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float between = angle(from, to);
    if (between == 0.0f) {
        return to;
    }
    return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / between));
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // q = qy * qx * qz is the matrix Ry(yaw) * Rx(pitch) * Rz(roll); its forward column (r02, r12, r22) is
    // (cos p sin y, -sin p, cos p cos y).
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float cosPitch = std::sqrt(r02 * r02 + r22 * r22);
    // atan2 instead of asin(-r12): exact near the poles, where asin loses half the digits.
    const float pitch = std::atan2(-r12, cosPitch);
    const float hp = pitch * 0.5f;
    const Quaternion qx(std::sin(hp), 0.0f, 0.0f, std::cos(hp));
    float yaw = 0.0f;
    float roll = 0.0f;
    if (cosPitch > kPoleCos) {
        yaw = std::atan2(r02, r22);
        // The roll is what remains after yaw and pitch, (qy * qx)^-1 * q, taken as a turn about z. Near the
        // poles yaw is inexact, but the remainder makes up for it, so the whole rotation stays exact.
        const float hy = yaw * 0.5f;
        const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
        const Quaternion qz = inverse(qy * qx) * q;
        roll = 2.0f * std::atan2(qz.z, qz.w);
    } else {
        // Looking straight up or down only yaw - roll (or yaw + roll) is defined: roll 0, and the yaw is what
        // remains after the pitch, q * qx^-1, taken as a turn about y.
        const Quaternion qy = q * inverse(qx);
        yaw = 2.0f * std::atan2(qy.y, qy.w);
    }
    return {wrapDegrees(pitch * Mathf::Rad2Deg), wrapDegrees(yaw * Mathf::Rad2Deg),
            wrapDegrees(roll * Mathf::Rad2Deg)};
}

void Quaternion::toAngleAxis(float& deg, Vector3& axis) const {
    Quaternion q = normalized();
    if (q.w < 0.0f) {
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    const Vector3 v(q.x, q.y, q.z);
    const float s = v.magnitude();
    deg = 2.0f * std::atan2(s, q.w) * Mathf::Rad2Deg;
    axis = s > 1e-7f ? v / s : Vector3::right();
}

bool Quaternion::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vector3 u(x, y, z);
    const Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * w + Vector3::cross(u, t);
}

bool Quaternion::operator==(const Quaternion& o) const {
    return std::fabs(dot(*this, o)) > 1.0f - 1e-6f;
}

std::string Quaternion::toString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

} // namespace kx
