/*
 * Length, tolerant comparison and stepping for two-component vectors, built on the inline
 * arithmetic and sqrMagnitude of the header.
 */
#include "platform/math/Vector2.h"

#include "platform/math/Mathf.h"

#include <fmt/format.h>

#include <cmath>

namespace kx {

bool Vector2::operator==(const Vector2& o) const {
    return (*this - o).sqrMagnitude() < 1e-10f;
}

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    const float mag = magnitude();
    return mag > 1e-5f ? *this / mag : zero();
}

float Vector2::distance(const Vector2& a, const Vector2& b) {
    return (a - b).magnitude();
}

Vector2 Vector2::lerp(const Vector2& a, const Vector2& b, float t) {
    t = Mathf::clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::moveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqrDist = delta.sqrMagnitude();
    // The zero test comes first because the last line divides by the distance. A negative step
    // must skip the squared test, since its square would look like reach; it moves away from
    // target instead. From (0, 0) to (3, 4) with step 2: 25 > 4, so the result is (1.2, 1.6).
    if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDist) * maxDistanceDelta;
}

std::string Vector2::toString() const {
    return fmt::format("({:.2f}, {:.2f})", x, y);
}

} // namespace kx
