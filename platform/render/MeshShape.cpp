/*
 * Makes shape descriptions and measures them. Each factory starts from the default values and
 * fills in the fields its type uses; valid() and localBounds() then choose by type. The factories
 * accept their input unchecked, so an empty hull or a short height list shows up only in valid(),
 * while localBounds() answers it with a box of zero size.
 */
#include "platform/render/MeshShape.h"

#include <algorithm>

namespace kx {

MeshShape MeshShape::box(const Vector3& size, const Vector3& center) {
    MeshShape s;
    s.size = size;
    s.center = center;
    return s;
}

MeshShape MeshShape::sphere(float radius, const Vector3& center) {
    MeshShape s;
    s.type = Type::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

MeshShape MeshShape::capsule(float radius, float height, const Vector3& center) {
    MeshShape s;
    s.type = Type::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
}

MeshShape MeshShape::cylinder(float radius, float height, const Vector3& center) {
    MeshShape s = capsule(radius, height, center);
    s.type = Type::Cylinder;
    return s;
}

MeshShape MeshShape::convexHull(std::vector<Vector3> points) {
    MeshShape s;
    s.type = Type::ConvexHull;
    s.vertices = std::move(points);
    return s;
}

MeshShape MeshShape::terrain(int resolution, const Vector3& size, std::vector<float> heights) {
    MeshShape s;
    s.type = Type::Terrain;
    s.resolution = resolution;
    s.size = size;
    s.heights = std::move(heights);
    return s;
}

bool MeshShape::valid() const {
    // Resolution is tested first, so a negative one never reaches the casts to size_t. A
    // resolution of 3 needs 9 heights, and more are allowed.
    if (type == Type::Terrain)
        return resolution >= 2 &&
               heights.size() >= static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
    if (type == Type::ConvexHull)
        return !vertices.empty();
    return true;
}

Bounds MeshShape::localBounds() const {
    Bounds b;
    switch (type) {
    case Type::Box:
        return Bounds(center, size);
    case Type::Sphere:
        return Bounds(center, Vector3::one() * (2.0f * radius));
    case Type::Capsule:
    case Type::Cylinder:
        // A capsule is never shorter than its two caps: radius 0.5 and height 0.6 give a box 1.0
        // high, where a cylinder's is 0.6.
        return Bounds(center, {2.0f * radius, std::max(height, type == Type::Capsule ? 2.0f * radius : 0.0f),
                               2.0f * radius});
    case Type::ConvexHull:
        if (vertices.empty())
            return Bounds(center, Vector3::zero());
        // Starts at a real vertex, so the box does not take in the origin when the hull lies away
        // from it.
        b = Bounds(vertices[0], Vector3::zero());
        for (const Vector3& v : vertices)
            b.encapsulate(v);
        return b;
    case Type::Terrain: {
        if (!valid())
            return Bounds(center, Vector3::zero());
        const size_t n = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
        // Only the first n samples belong to the grid; extra ones must not stretch the box.
        const auto [lo, hi] = std::minmax_element(heights.begin(), heights.begin() + static_cast<long>(n));
        // With size.y = 10 and heights from 0.2 to 0.7, the box runs from 2 to 7 above center.
        b.setMinMax(center + Vector3(0, *lo * size.y, 0), center + Vector3(size.x, *hi * size.y, size.z));
        return b;
    }
    }
    return b;
}

} // namespace kx
