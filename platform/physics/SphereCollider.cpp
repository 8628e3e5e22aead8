/*
 * Keeps a sphere's radius finite and above zero, and calls shapeChanged() on each set, even for an
 * equal value.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/base/Log.h"

#include <cmath>

namespace kx {

void SphereCollider::setRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::warning("'{}': sphere radius {} is degenerate, clamped to 1e-4", name(), radius);
        radius = 1e-4f;
    }
    radius_ = radius;
    shapeChanged();
}

} // namespace kx
