/*
 * Measures, compares, turns and projects three-component vectors. Directions come from
 * normalized(), which falls back to zero for tiny input, so perpendicular can return zero too.
 * rotateTowards ties several helpers together: it splits its input into direction and length,
 * turns the one, steps the other with clampedMove, and hands cases without a usable plane to
 * moveTowards or perpendicular.
 */
#include "platform/math/Vector3.h"

#include "platform/math/Mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Length moved from current toward target by at most maxDelta (a negative maxDelta moves away).
float clampedMove(float current, float target, float maxDelta) {
    // Going from 5 to 2 with maxDelta 1 gives 5 - min(3, 1) = 4; with maxDelta -1 it gives 6.
    const float delta = target - current;
    if (delta > 0.0f) {
        return current + std::min(delta, maxDelta);
    }
    return current - std::min(-delta, maxDelta);
}

} // namespace

bool Vector3::operator==(const Vector3& o) const {
    return (*this - o).sqrMagnitude() < 1e-10f;
}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero();
}

bool Vector3::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

Vector3 Vector3::perpendicular(const Vector3& v) {
    Vector3 axis = cross(v, right());
    // The limit scales with v, so the choice depends on direction and not on length: the fallback
    // applies when the sine of the angle between v and the x axis is below 0.01, about 0.6
    // degrees.
    if (axis.sqrMagnitude() < 1e-4f * v.sqrMagnitude()) {
        axis = cross(v, up());
    }
    return axis.normalized();
}

float Vector3::distance(const Vector3& a, const Vector3& b) {
    return (a - b).magnitude();
}

float Vector3::angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    const float d = Mathf::clamp(dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

float Vector3::signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The sign depends on which side of axis the cross product lies, not on the length of axis.
    // From forward to right about up, the cross is (0, 1, 0), so the angle is +90.
    return angle(from, to) * Mathf::sign(dot(axis, cross(from, to)));
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector3 Vector3::lerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

Vector3 Vector3::rotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float currentMag = current.magnitude();
    const float targetMag = target.magnitude();
    if (currentMag <= 1e-5f || targetMag <= 1e-5f) {
        return moveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 from = current / currentMag;
    const Vector3 to = target / targetMag;
    const float d = Mathf::clamp(dot(from, to), -1.0f, 1.0f);
    // In-plane unit direction perpendicular to from, pointing toward to.
    Vector3 side = to - from * d;
    const float sideMag = side.magnitude();
    // sideMag is the sine of the angle between the two directions; near zero they span no plane to
    // turn in.
    if (sideMag <= 1e-6f) {
        if (d > 0.0f) {
            return moveTowards(current, target, maxMagnitudeDelta);
        }
        side = perpendicular(from); // opposite: any plane will do
    } else {
        side = side / sideMag;
    }
    // sideMag and d are the sine and cosine, so atan2 gives the angle in [0, pi] and stays
    // accurate near both ends, where acos does not. The opposite case still uses the original
    // sideMag here, which puts the angle near pi.
    const float between = std::atan2(sideMag, d);
    const float turn = std::min(maxRadiansDelta, between);
    const Vector3 direction = (from * std::cos(turn) + side * std::sin(turn)).normalized();
    return direction * clampedMove(currentMag, targetMag, maxMagnitudeDelta);
}

Vector3 Vector3::project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMag = onNormal.sqrMagnitude();
    if (sqrMag < Mathf::Epsilon) {
        return zero();
    }
    // Dividing by the squared length lets onNormal have a length other than 1: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - project(v, planeNormal);
}

Vector3 Vector3::reflect(const Vector3& direction, const Vector3& normal) {
    // normal must have unit length, as nothing here divides by it. (1, -1, 0) against (0, 1, 0)
    // has dot -1 and becomes (1, 1, 0).
    return direction - normal * (2.0f * dot(normal, direction));
}

Vector3 Vector3::clampMagnitude(const Vector3& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) {
        return v.normalized() * maxLength;
    }
    return v;
}

Vector3 Vector3::min(const Vector3& a, const Vector3& b) {
    // Taken per component, so the result may equal neither input: (1, 5, 2) and (3, 0, 2) give (1,
    // 0, 2).
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

std::string Vector3::toString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", x, y, z);
}

} // namespace kx
