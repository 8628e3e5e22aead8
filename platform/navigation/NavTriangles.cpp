/*
 * Gathers boxes, spheres, capsules, meshes and height fields into one list of triangles. Each
 * method appends its points to vertices and shifts its own indices by the number of vertices
 * already there, so shapes can be added in any order. Round shapes are made by capsuleProfile and
 * lathe, and addConvex then turns each face away from an inside point. Meshes keep their own
 * winding, flipped only when the matrix mirrors them.
 */
#include "platform/navigation/NavTriangles.h"

#include "platform/math/Mathf.h"

#include <cmath>
#include <utility>

namespace kx {
namespace {

constexpr int roundSegments = 8;
constexpr int capRings = 2; // rings per half sphere, pole excluded

struct ProfilePoint {
    float along;  // offset along the axis
    float radius; // 0 at the poles
};

// A closed surface of revolution: bottom pole, rings, top pole.
void lathe(const Vector3& center, const Vector3& axis, const std::vector<ProfilePoint>& profile,
           std::vector<Vector3>& points, std::vector<int>& tris) {
    const Vector3 u = Vector3::perpendicular(axis);
    const Vector3 v = Vector3::cross(axis, u);
    // The pole has to be index 0 for ring() below, so the caller passes an empty list.
    points.push_back(center + axis * profile.front().along);
    // The first and last profile points are the poles, and what lies between them are rings.
    const int rings = static_cast<int>(profile.size()) - 2;
    for (int r = 1; r <= rings; ++r)
        for (int s = 0; s < roundSegments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / roundSegments;
            const ProfilePoint& p = profile[static_cast<size_t>(r)];
            points.push_back(center + axis * p.along + (u * std::cos(a) + v * std::sin(a)) * p.radius);
        }
    points.push_back(center + axis * profile.back().along);
    const int top = static_cast<int>(points.size()) - 1;
    // Rings count from 1, right after the bottom pole. The modulo closes each ring: ring(2, 8) is
    // 9, the same point as ring(2, 0).
    auto ring = [](int r, int s) { return 1 + (r - 1) * roundSegments + s % roundSegments; };
    for (int s = 0; s < roundSegments; ++s) {
        tris.insert(tris.end(), {0, ring(1, s), ring(1, s + 1)});
        tris.insert(tris.end(), {top, ring(rings, s + 1), ring(rings, s)});
        for (int r = 1; r < rings; ++r) {
            tris.insert(tris.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            tris.insert(tris.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
    }
}

// Runs from the bottom pole to the top one, the angle measured from the pole. Radius 1 and half
// segment 0.5 give offsets of about -1.5, -1.21, -0.5, 0.5, 1.21 and 1.5 with radii 0, 0.71, 1, 1,
// 0.71 and 0.
std::vector<ProfilePoint> capsuleProfile(float radius, float halfSegment) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= capRings; ++i) {
        const float a = 0.5f * Mathf::PI * static_cast<float>(i) / capRings;
        profile.push_back({-halfSegment - radius * std::cos(a), radius * std::sin(a)});
    }
    for (int i = capRings; i >= 0; --i) {
        const float a = 0.5f * Mathf::PI * static_cast<float>(i) / capRings;
        profile.push_back({halfSegment + radius * std::cos(a), radius * std::sin(a)});
    }
    // Keeping both would add a band of triangles without area.
    if (halfSegment <= 0.0f)
        profile.erase(profile.begin() + capRings); // the two equators coincide
    return profile;
}

// Only the sign matters to addMesh: a scale of (-1, 1, 1) gives -1 and is mirrored, while (-1, -1,
// 1) gives 1 and is just a turn.
float determinant3x3(const Matrix4x4& m) {
    const Vector3 x = m.multiplyVector(Vector3::right());
    const Vector3 y = m.multiplyVector(Vector3::up());
    const Vector3 z = m.multiplyVector(Vector3::forward());
    return Vector3::dot(Vector3::cross(x, y), z);
}

} // namespace

void NavTriangles::addTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// inside must lie within the shape. Because the shape is convex, that one point is behind every
// face, so the order of the corners in tris does not matter.
void NavTriangles::addConvex(const std::vector<Vector3>& points, const std::vector<int>& tris,
                             const Vector3& inside) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), points.begin(), points.end());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const Vector3& pa = points[static_cast<size_t>(a)];
        const Vector3 normal =
            Vector3::cross(points[static_cast<size_t>(b)] - pa, points[static_cast<size_t>(c)] - pa);
        // A negative dot means the normal points towards inside. With inside at the origin, a
        // corner at (0, 1, 0) and a normal along -y give a negative value, and the swap turns the
        // face up.
        if (Vector3::dot(normal, pa - inside) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

void NavTriangles::addBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size) {
    const Vector3 half = size * 0.5f;
    std::vector<Vector3> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the side in x, y and z, so corner 5 is at +x, -y,
        // +z. The face table depends on this numbering.
        const Vector3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners.push_back(localToWorld.multiplyPoint3x4(center + Vector3::scale(half, sign)));
    }
    // Two triangles per face; addConvex turns each outward, whatever mirroring the matrix does.
    static const std::vector<int> faces = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                           2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    addConvex(corners, faces, localToWorld.multiplyPoint3x4(center));
}

// A height of two radii leaves a half segment of 0, so capsuleProfile yields a single equator.
void NavTriangles::addSphere(const Vector3& center, float radius) {
    addCapsule(center, Vector3::up(), radius, 2.0f * radius);
}

// height includes both caps: radius 0.5 and height 2 leave a half segment of 0.5. A height below
// two radii gives a sphere.
void NavTriangles::addCapsule(const Vector3& center, const Vector3& axis, float radius, float height) {
    // Written as a negation so that a NaN radius is turned away too.
    if (!(radius > 0.0f))
        return;
    std::vector<Vector3> points;
    std::vector<int> tris;
    lathe(center, axis.normalized(), capsuleProfile(radius, std::max(0.0f, 0.5f * height - radius)), points,
          tris);
    addConvex(points, tris, center);
}

void NavTriangles::addMesh(const Matrix4x4& localToWorld, const std::vector<Vector3>& points,
                           const std::vector<int>& tris) {
    const int base = static_cast<int>(vertices.size());
    // All points go in, used or not, so that base plus a mesh index finds its vertex.
    for (const Vector3& p : points)
        vertices.push_back(localToWorld.multiplyPoint3x4(p));
    // A mirroring matrix reverses the winding and would turn floors face down, so two corners are
    // swapped back.
    const bool mirrored = determinant3x3(localToWorld) < 0.0f;
    const int count = static_cast<int>(points.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // A triangle with an index outside points is dropped by itself; the rest of the mesh
        // stays.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count)
            continue;
        if (mirrored)
            std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

void NavTriangles::addHeightField(const Vector3& origin, const Vector3& size, int resolution,
                                  const std::vector<float>& heights) {
    // Fewer than two samples a side would divide by zero below. Surplus heights are ignored.
    if (resolution < 2 || heights.size() < static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        return;
    // The samples include both edges, so 3 across a width of 10 lie 5 apart.
    const float dx = size.x / static_cast<float>(resolution - 1);
    const float dz = size.z / static_cast<float>(resolution - 1);
    const int base = static_cast<int>(vertices.size());
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x) {
            const float h = heights[static_cast<size_t>(z * resolution + x)];
            vertices.push_back(origin +
                               Vector3(static_cast<float>(x) * dx, h * size.y, static_cast<float>(z) * dz));
        }
    // (x, z), (x, z + 1), (x + 1, z) faces up with the y-up cross product.
    for (int z = 0; z + 1 < resolution; ++z)
        for (int x = 0; x + 1 < resolution; ++x) {
            // Lower corner of the cell. At resolution 3 with base 0, cell (1, 1) has i = 4 and
            // gives triangles 4, 7, 5 and 5, 7, 8.
            const int i = base + z * resolution + x;
            indices.insert(indices.end(),
                           {i, i + resolution, i + 1, i + 1, i + resolution, i + resolution + 1});
        }
}

} // namespace kx
