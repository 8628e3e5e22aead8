/*
 * Checks a capsule's measurements before storing them and rebuilding its shape. A bad radius or
 * height is replaced by a tiny one, while a bad direction leaves the old one in place.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/base/Log.h"

#include <cmath>

namespace kx {

void CapsuleCollider::setRadius(float radius) {
    // The finite test is needed besides the comparison, which both NaN and infinity would pass.
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::warning("'{}': capsule radius {} is degenerate, clamped to 1e-4", name(), radius);
        radius = 1e-4f;
    }
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!std::isfinite(height) || height <= 0.0f) {
        Log::warning("'{}': capsule height {} is degenerate, clamped to 1e-4", name(), height);
        height = 1e-4f;
    }
    // Shorter than its two caps it is a sphere; the shape takes care of that.
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::warning("'{}': capsule direction {} is not 0, 1 or 2, ignored", name(), axis);
        return;
    }
    direction_ = axis;
    shapeChanged();
}

} // namespace kx
