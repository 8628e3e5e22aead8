#include "NavTestScene.h"

#include "platform/core/Engine.h"
#include "platform/navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace kx {
namespace {

using navtest::NavTestScene;

// A 40 m square with a wall across it (z = 0, 2 m high) broken only by a 2 m gap at x = 0.
NavTestScene gapScene() {
    NavTestScene scene;
    scene.ground(20).box({-10.5f, 1, 0}, {19, 2, 1}).box({10.5f, 1, 0}, {19, 2, 1});
    return scene;
}

struct GapCase {
    NavMeshAgentType agent;
    bool passes;
    friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.agent.name; }
};

class GapTest : public ::testing::TestWithParam<GapCase> {
protected:
    Engine engine;
};

TEST_P(GapTest, OnlyNarrowAgentsPassTheGap) {
    const GapCase& c = GetParam();
    NavTestScene scene = gapScene();
    // All three sizes live side by side, as on the game's terrain.
    for (const NavMeshAgentType& type :
         {navtest::infantry(), navtest::smallVehicle(), navtest::largeVehicle()})
        ASSERT_TRUE(scene.install(type)) << type.name;
    EXPECT_EQ(NavigationWorld::get().meshCount(), 3u);

    std::vector<Vector3> corners;
    const bool found = NavMesh::calculatePath({0, 0, -10}, {0, 0, 10}, corners, c.agent.id);
    EXPECT_EQ(found, c.passes);
    ASSERT_FALSE(corners.empty());
    if (c.passes) {
        EXPECT_NEAR(corners.back().z, 10.0f, 0.1f);
        for (const Vector3& p : corners)
            EXPECT_LT(std::fabs(p.x), 1.0f) << p.toString(); // through the gap, not over the wall
    } else {
        EXPECT_LT(corners.back().z, -0.5f); // stuck on the near side
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GapTest,
                         ::testing::Values(GapCase{navtest::infantry(), true},
                                           GapCase{navtest::smallVehicle(), false},
                                           GapCase{navtest::largeVehicle(), false}),
                         [](const auto& p) { return p.param.agent.name; });

class SurfaceShapeTest : public ::testing::Test {
protected:
    Engine engine;
    bool walkableNear(const Vector3& p, float reach = 0.4f) {
        NavMeshHit hit;
        return NavMesh::samplePosition(p, hit, reach);
    }
};

TEST_F(SurfaceShapeTest, TopOfABoxIsWalkableItsUndersideIsNot) {
    NavTestScene scene;
    // A crate on the ground and a thick slab hanging 3 m up (room to stand under it, and inside it
    // were its bottom face counted as floor).
    scene.ground(15).box({-6, 1, 0}, {6, 2, 6}).box({6, 5.5f, 0}, {6, 5, 6});
    ASSERT_TRUE(scene.install(navtest::infantry()));

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::samplePosition({-6, 2.2f, 0}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 2.0f, 0.2f);
    EXPECT_TRUE(walkableNear({6, 8.1f, 0}));   // the slab's top
    EXPECT_FALSE(walkableNear({6, 3.1f, 0}));  // its bottom face
    EXPECT_TRUE(walkableNear({6, 0.1f, 0}));   // the ground below it
    EXPECT_FALSE(walkableNear({-6, 0.1f, 0})); // under the crate
}

struct TiltCase {
    float degrees;
    bool walkable;
    friend void PrintTo(const TiltCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }
};

class TiltTest : public SurfaceShapeTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltTest, SteepFacesAreNotGround) {
    // A thin plate tipped about z, on its own: its top is the only face big enough to stand on.
    NavTestScene scene;
    scene.box({0, 0, 0}, {8, 0.2f, 8}, Quaternion::euler(0, 0, GetParam().degrees))
        .box({30, 0, 0}, {4, 1, 4});
    ASSERT_TRUE(scene.install(navtest::infantry()));
    const float top = 0.1f / std::cos(GetParam().degrees * 3.14159265f / 180.0f);
    EXPECT_EQ(walkableNear({0, top + 0.1f, 0}, 0.6f), GetParam().walkable);
}

INSTANTIATE_TEST_SUITE_P(Slopes, TiltTest,
                         ::testing::Values(TiltCase{0, true}, TiltCase{20, true}, TiltCase{60, false},
                                           TiltCase{180, true}));

TEST_F(SurfaceShapeTest, NothingWalkableGivesNoMesh) {
    NavTestScene wall;
    wall.box({0, 2, 0}, {0.5f, 4, 10}); // too narrow on top for anyone
    EXPECT_EQ(wall.build(navtest::infantry()), nullptr);
    EXPECT_EQ(NavTestScene{}.build(navtest::infantry()), nullptr);
}

TEST_F(SurfaceShapeTest, BuildBoundsKeepOnlyWhatIsInside) {
    NavTestScene scene;
    scene.box({-10, -0.5f, 0}, {8, 1, 8}).box({10, -0.5f, 0}, {8, 1, 8});
    NavMeshBuildSettings settings;
    settings.agent = navtest::infantry();
    settings.bounds = Bounds({10, 0, 0}, {10, 4, 10});
    std::shared_ptr<NavMeshData> data = NavMeshBuilder::build(scene.triangles, settings);
    ASSERT_TRUE(data);
    NavigationWorld::get().setMesh(0, data);
    EXPECT_TRUE(walkableNear({10, 0.1f, 0}));
    EXPECT_FALSE(walkableNear({-10, 0.1f, 0}));
}

TEST_F(SurfaceShapeTest, MeshesGoWithTheScene) {
    NavTestScene scene;
    scene.ground(10);
    ASSERT_TRUE(scene.install(navtest::infantry()));
    ASSERT_TRUE(walkableNear({0, 0.1f, 0}));
    engine.loadSceneNow("Next", [] {});
    EXPECT_EQ(NavigationWorld::get().meshCount(), 0u);
    EXPECT_FALSE(walkableNear({0, 0.1f, 0}));
}

} // namespace
} // namespace kx
