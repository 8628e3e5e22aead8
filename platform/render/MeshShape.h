#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

// The geometry a renderer draws, in the object's local space. Round shapes stand along local y.
struct MeshShape {
    enum class Type { Box, Sphere, Capsule, Cylinder, ConvexHull, Terrain };

    Type type = Type::Box;
    Vector3 center;                // Terrain: its minimum corner; ConvexHull: unused
    Vector3 size = Vector3::one(); // Box: edge lengths; Terrain: extent in x and z, height scale in y
    float radius = 0.5f;           // Sphere, Capsule, Cylinder
    float height = 2.0f;           // Capsule (caps included), Cylinder
    std::vector<Vector3> vertices; // ConvexHull: the points the hull wraps
    int resolution = 0;            // Terrain: resolution x resolution samples
    std::vector<float> heights;    // Terrain: row-major, z rows of x samples, each in [0, 1]

    static MeshShape box(const Vector3& size = Vector3::one(), const Vector3& center = {});
    static MeshShape sphere(float radius = 0.5f, const Vector3& center = {});
    static MeshShape capsule(float radius = 0.5f, float height = 2.0f, const Vector3& center = {});
    static MeshShape cylinder(float radius = 0.5f, float height = 2.0f, const Vector3& center = {});
    static MeshShape convexHull(std::vector<Vector3> points);
    static MeshShape terrain(int resolution, const Vector3& size, std::vector<float> heights);

    // Local axis-aligned box around the shape.
    Bounds localBounds() const;
    // A terrain whose heights do not fill its grid draws nothing.
    bool valid() const;
};

} // namespace kx
