/*
 * Stores a box as centre and half size and derives its corners on demand, so moving center moves
 * the whole box.
 */
#pragma once

#include "platform/math/Vector3.h"

namespace kx {

// Axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 extents; // half the size

    Bounds() = default;
    // Takes the full size, not the extents: a size of 4 stores 2.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void setMinMax(const Vector3& lo, const Vector3& hi);
    void encapsulate(const Vector3& point);
    void encapsulate(const Bounds& other);
    bool contains(const Vector3& point) const;
    bool intersects(const Bounds& other) const;
    Vector3 closestPoint(const Vector3& point) const;
};

} // namespace kx
