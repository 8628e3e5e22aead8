/*
 * Turns a MeshShape into vertex positions and triangle indices in local space. Round shapes are
 * first written as an outline of radius and height pairs, which lathe spins around y; box, terrain
 * and hull produce their vertices directly. The winding of all but the hull is settled afterwards
 * by orient, while hull winds its faces as it makes them, since it needs outward normals to grow.
 * An invalid shape gives an empty mesh, not a null pointer.
 */
#include "platform/render/ShapeMesh.h"

#include "platform/math/Mathf.h"
#include "platform/render/MeshShape.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace kx {
namespace {

constexpr int segments = 16; // around the axis of round shapes
constexpr int rings = 8;     // from pole to pole of a sphere

struct Profile {
    float r;
    float y;
};

void addTriangle(ShapeMesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Turns a (radius, height) profile around local y. A ring of radius 0 is one shared vertex, so
// the poles close without seams.
void lathe(ShapeMesh& mesh, const std::vector<Profile>& profile, const Vector3& center) {
    // Index of each ring's first vertex. It has to be recorded because a ring holds either 16
    // vertices or a single one.
    std::vector<uint32_t> ringStart;
    for (const Profile& p : profile) {
        ringStart.push_back(static_cast<uint32_t>(mesh.positions.size()));
        const int count = p.r > 0 ? segments : 1;
        for (int s = 0; s < count; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / segments;
            mesh.positions.push_back(center + Vector3(p.r * std::cos(a), p.y, p.r * std::sin(a)));
        }
    }
    // On a pole every segment maps to the one shared vertex.
    const auto at = [&](size_t ring, int seg) {
        return ringStart[ring] + (profile[ring].r > 0 ? static_cast<uint32_t>(seg) : 0u);
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            // The last segment wraps to vertex 0, closing the surface without a doubled column of
            // vertices.
            const int t = (s + 1) % segments;
            // Each segment between two rings is a quad cut into two triangles, one with its edge
            // on ring i and one with its edge on ring i + 1. An edge on a pole would have no
            // length, so that triangle is left out.
            if (profile[i].r > 0)
                addTriangle(mesh, at(i, s), at(i, t), at(i + 1, s));
            if (profile[i + 1].r > 0)
                addTriangle(mesh, at(i, t), at(i + 1, t), at(i + 1, s));
        }
}

// Adds five points in rising order, pole to equator for the bottom and equator to pole for the
// top, so a bottom followed by a top forms one outline.
void hemisphere(std::vector<Profile>& profile, float radius, float yCenter, bool top) {
    for (int i = 0; i <= rings / 2; ++i) {
        float a = Mathf::PI * 0.5f * static_cast<float>(i) / (rings / 2); // 0 at the equator
        if (!top)
            a = Mathf::PI * 0.5f * static_cast<float>(rings / 2 - i) / (rings / 2);
        const float r = radius * std::cos(a);
        // The pole's radius is set to exactly 0 because the float cosine of a quarter turn may not
        // be, and lathe shares a vertex only when r > 0 fails.
        profile.push_back(
            {i == (top ? rings / 2 : 0) ? 0.0f : r, yCenter + (top ? 1.0f : -1.0f) * radius * std::sin(a)});
    }
}

void box(ShapeMesh& mesh, const MeshShape& shape) {
    const Vector3 h = shape.size * 0.5f;
    // The bits of i choose the side on x, y and z: corner 5 (binary 101) is at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        mesh.positions.push_back(shape.center +
                                 Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Corners go around each face, so cutting from the first to the third covers it. With positive
    // sizes they wind inward: 0, 2, 6 on the -x side has its cross product toward +x. It is orient
    // that turns them.
    const uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        addTriangle(mesh, f[0], f[1], f[2]);
        addTriangle(mesh, f[0], f[2], f[3]);
    }
}

// Needs a resolution of at least 2, since step divides by n - 1, and n * n heights stored row by
// row along x. The grid starts at shape.center and spreads toward +x and +z, so that point is a
// corner of it.
void terrain(ShapeMesh& mesh, const MeshShape& shape) {
    const int n = shape.resolution;
    const float step = 1.0f / static_cast<float>(n - 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const float h =
                shape.heights[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)];
            mesh.positions.push_back(shape.center + Vector3(static_cast<float>(x) * step * shape.size.x,
                                                            h * shape.size.y,
                                                            static_cast<float>(z) * step * shape.size.z));
        }
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // With n = 3, the cell at x = 0, z = 1 has i = 3 and gives triangles 3, 6, 4 and 4, 6,
            // 7.
            const auto i = static_cast<uint32_t>(z * n + x);
            const auto row = static_cast<uint32_t>(n);
            addTriangle(mesh, i, i + row, i + 1);
            addTriangle(mesh, i + 1, i + row, i + row + 1);
        }
}

// Incremental hull: start from a tetrahedron, then let every outside point replace the faces it
// sees with a fan from the horizon. Points lying flat give no hull (nothing drawn).
void hull(ShapeMesh& mesh, const std::vector<Vector3>& points) {
    const size_t n = points.size();
    if (n < 4)
        return;
    Bounds extent(points[0], Vector3::zero());
    for (const Vector3& p : points)
        extent.encapsulate(p);
    // The tolerance grows with the shape, so small and large hulls are judged alike; the inner
    // floor keeps it above 0 when all points coincide.
    const float eps = 1e-5f * std::max(1e-6f, extent.size().magnitude());
    const auto farthest = [&](auto&& measure) {
        size_t best = 0;
        // Starting below 0 lets a measure of 0 win, and the strict comparison keeps the first of
        // equal points.
        float bestValue = -1.0f;
        for (size_t i = 0; i < n; ++i)
            if (const float v = measure(points[i]); v > bestValue) {
                bestValue = v;
                best = i;
            }
        return std::pair{best, bestValue};
    };
    const size_t a = 0;
    // The starting corners are spread wide: b is farthest from a, c farthest from the line ab, and
    // d farthest from the plane abc.
    const auto [b, db] = farthest([&](const Vector3& p) { return (p - points[a]).magnitude(); });
    const Vector3 ab = points[b] - points[a];
    const auto [c, dc] =
        farthest([&](const Vector3& p) { return Vector3::cross(ab, p - points[a]).magnitude(); });
    const Vector3 normal = Vector3::cross(ab, points[c] - points[a]);
    const auto [d, dd] =
        farthest([&](const Vector3& p) { return std::abs(Vector3::dot(normal, p - points[a])); });
    // dc is a distance times the length of ab, and dd a distance times the length of normal, so
    // eps is scaled to match. With ab 2 long and c 3 away from the line, dc is 6 and is held
    // against 2 * eps.
    if (db <= eps || dc <= eps * db || dd <= eps * normal.magnitude())
        return;

    struct Face {
        size_t v[3];
        Vector3 n;
    };
    std::vector<Face> faces;
    // The hull only grows, so this point stays inside it and can tell outward from inward for
    // every later face.
    const Vector3 inside = (points[a] + points[b] + points[c] + points[d]) * 0.25f;
    const auto makeFace = [&](size_t i, size_t j, size_t k) {
        Vector3 fn = Vector3::cross(points[j] - points[i], points[k] - points[i]);
        if (Vector3::dot(fn, points[i] - inside) < 0) {
            // Swapping two corners reverses the cross product, so the normal is negated along with
            // them.
            std::swap(j, k);
            fn = -fn;
        }
        return Face{{i, j, k}, fn.normalized()};
    };
    faces = {makeFace(a, b, c), makeFace(a, b, d), makeFace(a, c, d), makeFace(b, c, d)};
    for (size_t p = 0; p < n; ++p) {
        std::map<std::pair<size_t, size_t>, int> edges;
        std::vector<Face> kept;
        for (const Face& f : faces) {
            // The normals have unit length, so this is the point's distance in front of the face
            // and compares directly with eps.
            if (Vector3::dot(f.n, points[p] - points[f.v[0]]) > eps) {
                for (int e = 0; e < 3; ++e)
                    edges[{f.v[e], f.v[(e + 1) % 3]}]++;
            } else {
                kept.push_back(f);
            }
        }
        if (edges.empty())
            continue;
        // Neighbouring faces run along their shared edge in opposite directions, so an edge
        // without its reverse lies on the horizon. If faces 0, 1, 2 and 0, 2, 3 are both seen, 2-0
        // and 0-2 cancel and the other four edges each get a new face to p.
        for (const auto& [edge, count] : edges)
            if (!edges.contains({edge.second, edge.first}))
                kept.push_back(makeFace(edge.first, edge.second, p));
        faces = std::move(kept);
    }
    // Points inside the hull are kept as unused positions, so the face indices fit without
    // renumbering.
    mesh.positions = points;
    for (const Face& f : faces)
        addTriangle(mesh, static_cast<uint32_t>(f.v[0]), static_cast<uint32_t>(f.v[1]),
                    static_cast<uint32_t>(f.v[2]));
}

// Winds every triangle outward from the shape's middle (or up, for terrain).
void orient(ShapeMesh& mesh, const Vector3& middle, bool upward) {
    // The outward test relies on the closed shapes being convex around middle, where any corner of
    // a face shows which way is out.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vector3& p0 = mesh.positions[mesh.indices[t]];
        const Vector3 n = Vector3::cross(mesh.positions[mesh.indices[t + 1]] - p0,
                                         mesh.positions[mesh.indices[t + 2]] - p0);
        const Vector3 out = upward ? Vector3::up() : p0 - middle;
        if (Vector3::dot(n, out) < 0)
            std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

} // namespace

std::shared_ptr<const ShapeMesh> ShapeMesh::build(const MeshShape& shape) {
    auto mesh = std::make_shared<ShapeMesh>();
    if (!shape.valid())
        return mesh;
    const float r = shape.radius;
    std::vector<Profile> profile;
    switch (shape.type) {
    case MeshShape::Type::Box:
        box(*mesh, shape);
        break;
    case MeshShape::Type::Sphere:
        hemisphere(profile, r, 0.0f, false);
        // Both halves contain the equator, and keeping it twice would make a band with no height.
        // Nine outline points remain, giving 7 * 16 + 2 = 114 vertices.
        profile.pop_back(); // the equator once
        hemisphere(profile, r, 0.0f, true);
        lathe(*mesh, profile, shape.center);
        break;
    case MeshShape::Type::Capsule: {
        // The height includes the caps: height 2 with radius 0.5 gives half = 0.5 and ends at -1
        // and 1. Both equators stay, as the band between them is the side wall. A height under
        // twice the radius leaves a sphere.
        const float half = std::max(0.0f, shape.height * 0.5f - r);
        hemisphere(profile, r, -half, false);
        hemisphere(profile, r, half, true);
        lathe(*mesh, profile, shape.center);
        break;
    }
    case MeshShape::Type::Cylinder: {
        const float half = shape.height * 0.5f;
        // The points of radius 0 at both ends close the cylinder with flat discs.
        profile = {{0, -half}, {r, -half}, {r, half}, {0, half}};
        lathe(*mesh, profile, shape.center);
        break;
    }
    case MeshShape::Type::ConvexHull:
        hull(*mesh, shape.vertices);
        break;
    case MeshShape::Type::Terrain:
        terrain(*mesh, shape);
        break;
    }
    if (shape.type != MeshShape::Type::ConvexHull)
        orient(*mesh, shape.localBounds().center, shape.type == MeshShape::Type::Terrain);
    return mesh;
}

} // namespace kx
