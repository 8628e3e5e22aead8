/*
 * Keeps a box's size positive and finite on each axis before its shape is rebuilt.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/base/Log.h"

#include <cmath>

namespace kx {

void BoxCollider::setSize(const Vector3& size) {
    Vector3 s = size;
    bool clamped = false;
    for (int i = 0; i < 3; ++i) {
        // Only the bad axes change: (2, 0, 3) becomes (2, 1e-4, 3).
        if (!std::isfinite(s[i]) || s[i] <= 0.0f) {
            s[i] = 1e-4f;
            clamped = true;
        }
    }
    if (clamped)
        Log::warning("'{}': box size {} is degenerate, clamped to {}", name(), size.toString(), s.toString());
    size_ = s;
    shapeChanged();
}

} // namespace kx
