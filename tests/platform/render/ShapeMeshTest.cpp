/*
 * Builds triangle meshes from collision-like shapes and checks their geometry instead of fixed
 * vertex lists. Closed shapes go through one shared loop that tests winding, edge pairing and
 * bounds. Terrain is an open sheet, so it gets its own test of facing and size. Input that spans
 * no surface or volume must give a mesh with zero triangles, not a null result.
 */
#include "platform/render/ShapeMesh.h"
#include "platform/render/MeshShape.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace kx {
namespace {

// Closed shapes: every edge is met once each way (no holes, consistent winding), and every
// face points away from the middle.
TEST(ShapeMesh, ClosedShapesAreWatertightAndWoundOutward) {
    // The three low bits of i pick the signs of x, y and z, so i = 5 gives (1, -1, 1).
    std::vector<Vector3> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
    cube.push_back({0, 0, 0});    // inside: left out
    cube.push_back({0.5f, 1, 0}); // on a face: left out
    cube.push_back({0, 0, 1.5f}); // a point above the +z face
    const std::pair<const char*, MeshShape> shapes[] = {
        {"box", MeshShape::box({1, 2, 3}, {1, 0, 0})}, {"sphere", MeshShape::sphere(0.7f, {0, 1, 0})},
        {"capsule", MeshShape::capsule(0.5f, 3.0f)},   {"cylinder", MeshShape::cylinder(1.0f, 0.5f)},
        {"hull", MeshShape::convexHull(cube)},
    };
    for (const auto& [name, shape] : shapes) {
        const auto mesh = ShapeMesh::build(shape);
        // Fatal on purpose: an empty mesh would pass all the loops below without checking
        // anything.
        ASSERT_GT(mesh->triangleCount(), 0u) << name;
        const Vector3 middle = shape.localBounds().center;
        // Keyed by vertex index in walking direction, not by position. Corners must therefore be
        // shared between triangles; a seam with doubled vertices would leave edges without a
        // partner.
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const uint32_t* i = &mesh->indices[t];
            const Vector3& a = mesh->positions[i[0]];
            const Vector3 n = Vector3::cross(mesh->positions[i[1]] - a, mesh->positions[i[2]] - a);
            const Vector3 centroid = (a + mesh->positions[i[1]] + mesh->positions[i[2]]) / 3.0f;
            // The test holds because these shapes are convex and the centre of their bounds lies
            // inside. A triangle without area has a zero normal and fails as well, since the
            // comparison is strict.
            EXPECT_GT(Vector3::dot(n, centroid - middle), 0.0f) << name << " triangle " << t / 3;
            for (int e = 0; e < 3; ++e)
                edges[{i[e], i[(e + 1) % 3]}]++;
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << name;
            EXPECT_TRUE(edges.contains({edge.second, edge.first})) << name;
        }
        const Bounds b = shape.localBounds();
        for (const Vector3& p : mesh->positions) {
            // The box grows by 0.0005 on each side, so rounding in curved shapes does not count as
            // sticking out.
            EXPECT_TRUE(Bounds(b.center, b.size() + Vector3::one() * 1e-3f).contains(p)) << name;
        }
    }
    // The hull of the cube and the point above it: 8 corners + apex, 4 + 4 + 1 + 1 + ... faces.
    EXPECT_EQ(ShapeMesh::build(MeshShape::convexHull(cube))->triangleCount(), 14u);
}

TEST(ShapeMesh, TerrainFacesUpAndBadGridsDrawNothing) {
    // Three samples a side make 2 x 2 cells of two triangles, hence 8. The middle height 1 times
    // the size's y of 4 gives the top at 4.
    const MeshShape t = MeshShape::terrain(3, {10, 4, 10}, {0, 0.5f, 0, 0.25f, 1, 0.25f, 0, 0.5f, 0});
    const auto mesh = ShapeMesh::build(t);
    ASSERT_EQ(mesh->triangleCount(), 8u);
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        const Vector3& a = mesh->positions[mesh->indices[i]];
        const Vector3 n = Vector3::cross(mesh->positions[mesh->indices[i + 1]] - a,
                                         mesh->positions[mesh->indices[i + 2]] - a);
        EXPECT_GT(n.y, 0.0f);
    }
    const Bounds b = t.localBounds();
    EXPECT_FLOAT_EQ(b.max().y, 4.0f);
    EXPECT_FLOAT_EQ(b.max().x, 10.0f);
    // A 3 x 3 grid needs nine heights and gets two here. The four hull points after it lie in one
    // plane and enclose no volume.
    EXPECT_EQ(ShapeMesh::build(MeshShape::terrain(3, {10, 4, 10}, {0, 1}))->triangleCount(), 0u);
    EXPECT_EQ(ShapeMesh::build(MeshShape::convexHull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}))
                  ->triangleCount(),
              0u);
}

} // namespace
} // namespace kx
