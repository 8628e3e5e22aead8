/*
 * Box growth, overlap and clamping, worked on min and max corners; growing a box converts the new
 * corners back to centre and half size through setMinMax.
 */
#include "platform/math/Bounds.h"

#include <algorithm>

namespace kx {

void Bounds::setMinMax(const Vector3& lo, const Vector3& hi) {
    // Corners 2 and 6 give extents 2 and center 4.
    extents = (hi - lo) * 0.5f;
    center = lo + extents;
}

void Bounds::encapsulate(const Vector3& point) {
    setMinMax(Vector3::min(min(), point), Vector3::max(max(), point));
}

void Bounds::encapsulate(const Bounds& other) {
    setMinMax(Vector3::min(min(), other.min()), Vector3::max(max(), other.max()));
}

bool Bounds::contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::intersects(const Bounds& o) const {
    const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vector3 Bounds::closestPoint(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    // std::clamp needs lo <= hi, so extents must not be negative. A point inside comes back
    // unchanged.
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

} // namespace kx
