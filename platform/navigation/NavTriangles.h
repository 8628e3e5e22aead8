#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

// World-space triangles a navigation mesh is built from. A triangle counts as ground when
// cross(b - a, c - a) points up within the agent's slope, so every helper here winds faces outward
// (up for height fields).
struct NavTriangles {
    std::vector<Vector3> vertices;
    std::vector<int> indices; // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    void addTriangle(const Vector3& a, const Vector3& b, const Vector3& c);

    // Box of the given local center and size under a full local-to-world matrix.
    void addBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size);
    // Coarse closed meshes in world space.
    void addSphere(const Vector3& center, float radius);
    // axis: unit world direction of the capsule's length; height end to end, caps included.
    void addCapsule(const Vector3& center, const Vector3& axis, float radius, float height);
    // Triangles as given, moved by the matrix (a mirroring matrix flips their winding back).
    void addMesh(const Matrix4x4& localToWorld, const std::vector<Vector3>& points,
                 const std::vector<int>& tris);
    // Grid of resolution x resolution heights in [0, 1] (z rows of x samples) over size.x by size.z,
    // scaled by size.y, from origin as the minimum corner.
    void addHeightField(const Vector3& origin, const Vector3& size, int resolution,
                        const std::vector<float>& heights);

private:
    // Appends points and the triangles over them, each wound to face away from inside.
    void addConvex(const std::vector<Vector3>& points, const std::vector<int>& tris, const Vector3& inside);
};

} // namespace kx
