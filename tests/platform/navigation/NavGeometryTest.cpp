/*
 * Checks that navigation meshes built from the colliders of a live scene match the space those
 * colliders take up. The tests put colliders on objects, add a surface component for an agent
 * size, call build, and then ask the navigation queries whether a point is walkable or a route
 * exists. Two parameterized suites share the same fixture: one varies what disqualifies a
 * collider, the other varies its shape. Building is an explicit step, so a change to the scene has
 * to come before build to show up in the queries.
 */
#include "NavTestScene.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace {

class SurfaceTest : public ::testing::Test {
protected:
    // gtest makes a new fixture object for every test, so each test starts with its own engine.
    Engine engine;

    static BoxCollider& box(const Vector3& position, const Vector3& size, GameObject* parent = nullptr) {
        GameObject& o = parent ? GameObject::create("Box", *parent) : GameObject::create("Box");
        o.transform().setPosition(position);
        BoxCollider& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        return c;
    }
    // A 40 m flat terrain whose minimum corner is at (-20, 0, -20), optionally sloping up along x.
    static TerrainCollider& terrain(float rise = 0.0f) {
        // 21 samples across 40 m make 20 cells of 2 m. Heights are fractions of size.y, stored row
        // by row with x changing fastest. With a rise of 4, sample 15 of a row lies at x = -20 +
        // 15 * 2 = 10, holds 0.75 and so stands at 3 m.
        auto data = std::make_shared<TerrainData>();
        data->resolution = 21;
        // Flat ground keeps a height range of 1 and stores zeros, so the size stays non-zero on
        // every axis.
        data->size = {40, rise > 0.0f ? rise : 1.0f, 40};
        for (int z = 0; z < data->resolution; ++z)
            for (int x = 0; x < data->resolution; ++x)
                data->heights.push_back(rise > 0.0f ? static_cast<float>(x) / 20.0f : 0.0f);
        GameObject& o = GameObject::create("Terrain");
        o.transform().setPosition({-20, 0, -20});
        TerrainCollider& c = o.addComponent<TerrainCollider>();
        c.setTerrainData(data);
        return c;
    }
    static NavMeshSurface& surface(GameObject& on, const NavMeshAgentType& type) {
        NavMeshSurface& s = on.addComponent<NavMeshSurface>();
        s.agentType = type;
        return s;
    }
    // The reach has to stay smaller than the height between the surfaces being told apart: from y
    // = 2.1, a reach of 0.4 finds a top at 2 but not the ground at 0.
    static bool walkable(const Vector3& p, float reach = 0.4f) {
        NavMeshHit hit;
        return NavMesh::samplePosition(p, hit, reach);
    }
};

TEST_F(SurfaceTest, TerrainWithABoxWallServesAllThreeSizes) {
    TerrainCollider& ground = terrain();
    // The wall: two long blocks, one of them a scaled and turned unit box, leaving a 2 m gap at x = 0.
    box({-10.5f, 1, 0}, {19, 2, 1});
    // The yaw of 90 turns the 19 m of scaled z along x, so this block covers x = 1 to 20 and its
    // twin covers -20 to -1. Both run to the terrain's edge, which leaves the gap as the one way
    // through.
    BoxCollider& east = box({10.5f, 1, 0}, {1, 2, 1});
    east.transform().setLocalScale({1, 1, 19});
    east.transform().setEulerAngles({0, 90, 0});
    // Three surfaces share one object. Each build must leave the meshes of the other agent types
    // in place, because the path queries below pick theirs by agent id.
    for (const NavMeshAgentType& type :
         {navtest::infantry(), navtest::smallVehicle(), navtest::largeVehicle()})
        ASSERT_TRUE(surface(ground.gameObject(), type).build()) << type.name;

    std::vector<Vector3> corners;
    EXPECT_TRUE(NavMesh::calculatePath({0, 0, -10}, {0, 0, 10}, corners, navtest::infantry().id));
    EXPECT_FALSE(NavMesh::calculatePath({0, 0, -10}, {0, 0, 10}, corners, navtest::smallVehicle().id));
    EXPECT_FALSE(NavMesh::calculatePath({0, 0, -10}, {0, 0, 10}, corners, navtest::largeVehicle().id));

    // An infantry agent walks through.
    GameObject& walker = GameObject::create("Walker");
    walker.transform().setPosition({0, 0, -10});
    NavMeshAgent& agent = walker.addComponent<NavMeshAgent>();
    // 20 m in 10 simulated seconds, so the agent's default speed has to average about 2 m/s,
    // speeding up and slowing down included.
    ASSERT_TRUE(agent.setDestination({0, 0, 10}));
    engine.run(10.0f, 1.0f / 30);
    EXPECT_NEAR(walker.transform().position().z, 10.0f, 0.05f);
}

TEST_F(SurfaceTest, TerrainHeightsStartAtTheObjectsCorner) {
    TerrainCollider& ground = terrain(4.0f); // 0 at x = -20 up to 4 m at x = 20: about 6 degrees
    ASSERT_TRUE(surface(ground.gameObject(), navtest::infantry()).build());
    NavMeshHit hit;
    // From the corner at -20, x = 10 is 30 of 40 m along, so the height is 30 / 40 * 4 = 3 m. Were
    // the terrain centred on its object, it would span x = -40 to 0 and there would be no ground
    // here.
    ASSERT_TRUE(NavMesh::samplePosition({10, 4, 0}, hit, 2.0f));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.3f);
    ASSERT_TRUE(NavMesh::samplePosition({-10, 2, 5}, hit, 2.0f));
    // 10 of 40 m along gives 1 m. The tolerance allows for the mesh following the slope only
    // approximately.
    EXPECT_NEAR(hit.position.y, 1.0f, 0.3f);
}

struct FilterCase {
    const char* name;
    std::function<void(BoxCollider&)> change; // done to a 6 m platform whose top is at y = 2
    // Whether the platform's top should be walkable once the change is made.
    bool counted;
    // gtest finds this by argument-dependent lookup and prints the name when a case fails, instead
    // of the object's raw bytes.
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

// SurfaceTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SurfaceFilterTest : public SurfaceTest, public ::testing::WithParamInterface<FilterCase> {};

// The platform is a child of the holder so that one case can put a body on its parent. The ground
// is a separate root object, so a build that succeeds with the platform rejected shows that
// colliders outside the surface's own children are gathered too.
TEST_P(SurfaceFilterTest, OnlyStaticSolidCollidersOnTheMaskCount) {
    box({0, -0.5f, 0}, {30, 1, 30});
    GameObject& holder = GameObject::create("Holder");
    BoxCollider& platform = box({8, 1, 0}, {6, 2, 6}, &holder);
    // Has to come before build, which works from the colliders as they are at that moment.
    GetParam().change(platform);
    NavMeshSurface& s = surface(holder, navtest::infantry());
    // Every bit but 5 is set: a platform on layer 5 is dropped, one on layer 6 still counts.
    s.layerMask = ~(1 << 5);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(walkable({8, 2.1f, 0}), GetParam().counted);
}

// Plain and OtherLayer are the controls that must count. A Rigidbody rules the collider out
// whether it sits on the object itself or on its parent, and being kinematic makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Colliders, SurfaceFilterTest,
    ::testing::Values(
        FilterCase{"Plain", [](BoxCollider&) {}, true},
        FilterCase{"Trigger", [](BoxCollider& c) { c.setTrigger(true); }, false},
        FilterCase{"OwnBody", [](BoxCollider& c) { c.gameObject().addComponent<Rigidbody>(); }, false},
        FilterCase{
            "KinematicParentBody",
            [](BoxCollider& c) { c.gameObject().parent()->addComponent<Rigidbody>().setKinematic(true); },
            false},
        FilterCase{"MaskedLayer", [](BoxCollider& c) { c.gameObject().setLayer(5); }, false},
        FilterCase{"OtherLayer", [](BoxCollider& c) { c.gameObject().setLayer(6); }, true},
        FilterCase{"Disabled", [](BoxCollider& c) { c.setEnabled(false); }, false},
        FilterCase{"InactiveObject", [](BoxCollider& c) { c.gameObject().setActive(false); }, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> make; // at the origin, on a 30 m ground
    bool groundFree;                       // the ground under it stays walkable
    float topWalkable;                     // height of a walkable top at the origin, or < 0 when none
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class SurfaceShapeCollidersTest : public SurfaceTest, public ::testing::WithParamInterface<ShapeCase> {};

// A 6 m square without thickness, high enough that infantry can still stand on the ground below
// it.
std::shared_ptr<CollisionMesh> raisedQuad() {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{-3, 3, -3}, {-3, 3, 3}, {3, 3, 3}, {3, 3, -3}};
    mesh->indices = {0, 1, 2, 0, 2, 3}; // clockwise seen from above: facing up
    return mesh;
}

TEST_P(SurfaceShapeCollidersTest, EachShapeShapesTheGround) {
    box({0, -0.5f, 0}, {30, 1, 30});
    GameObject& o = GameObject::create(GetParam().name);
    GetParam().make(o);
    ASSERT_TRUE(surface(o, navtest::infantry()).build());
    EXPECT_EQ(walkable({0, 0.1f, 0}), GetParam().groundFree);
    // The control point: the wide shapes end at x = 3, so losing the ground here would mean that a
    // shape was built too large.
    EXPECT_TRUE(walkable({8, 0.1f, 0}));
    // A negative height skips this part. For a top at 3 the query starts at 3.2 and reaches 0.5 m,
    // so it cannot settle on the ground instead.
    if (GetParam().topWalkable >= 0.0f) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::samplePosition({0, GetParam().topWalkable + 0.2f, 0}, hit, 0.5f));
        EXPECT_NEAR(hit.position.y, GetParam().topWalkable, 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SurfaceShapeCollidersTest,
                         ::testing::Values(ShapeCase{"Sphere",
                                                     [](GameObject& o) {
                                                         // A centre at 1 with a radius of 1.5 spans y = -0.5
                                                         // to 2.5, so the sphere sinks into the ground and
                                                         // covers the origin.
                                                         o.transform().setPosition({0, 1, 0});
                                                         o.addComponent<SphereCollider>().setRadius(1.5f);
                                                     },
                                                     false, -1.0f},
                                           ShapeCase{"StandingCapsule",
                                                     [](GameObject& o) {
                                                         o.transform().setPosition({0, 2, 0});
                                                         o.addComponent<CapsuleCollider>().setHeight(4.0f);
                                                     },
                                                     false, -1.0f},
                                           ShapeCase{"LyingCapsule",
                                                     [](GameObject& o) {
                                                         o.transform().setPosition({0, 0.5f, 0});
                                                         CapsuleCollider& c =
                                                             o.addComponent<CapsuleCollider>();
                                                         // Direction 0 lays the long axis along x, so the
                                                         // height of 6 spans x = -3 to 3.
                                                         c.setDirection(0);
                                                         c.setHeight(6.0f);
                                                     },
                                                     false, -1.0f},
                                           ShapeCase{"MeshPlatform",
                                                     [](GameObject& o) {
                                                         o.addComponent<MeshCollider>().setMesh(raisedQuad());
                                                     },
                                                     true, 3.0f},
                                           ShapeCase{"MirroredMeshPlatform",
                                                     [](GameObject& o) {
                                                         // Mirroring x reverses the winding, which taken
                                                         // alone would turn the quad face down. The build has
                                                         // to allow for the negative scale if the top is to
                                                         // stay walkable. The outline is symmetric in x and
                                                         // does not change.
                                                         o.transform().setLocalScale({-1, 1, 1});
                                                         MeshCollider& c = o.addComponent<MeshCollider>();
                                                         c.setConvex(false);
                                                         c.setMesh(raisedQuad());
                                                     },
                                                     true, 3.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SurfaceTest, RebuildReplacesAndClearRemovesTheMesh) {
    BoxCollider& ground = box({0, -0.5f, 0}, {30, 1, 30});
    NavMeshSurface& s = surface(ground.gameObject(), navtest::infantry());
    ASSERT_TRUE(s.build());
    EXPECT_TRUE(walkable({0, 0.1f, 0}));
    box({0, 1, 0}, {6, 2, 6});
    EXPECT_TRUE(walkable({0, 0.1f, 0})); // built meshes do not follow colliders by themselves
    ASSERT_TRUE(s.build());
    EXPECT_FALSE(walkable({0, 0.1f, 0}));
    s.clear();
    EXPECT_FALSE(s.hasData());
    // x = 8 lies clear of the crate, so a miss here comes from the clear and not from the crate.
    EXPECT_FALSE(walkable({8, 0.1f, 0}));

    // As a trigger the ground no longer counts, which leaves the crate's 6 m top as the one
    // candidate floor.
    ground.setTrigger(true);
    LogCapture log;
    EXPECT_FALSE(
        surface(ground.gameObject(), navtest::largeVehicle()).build()); // the crate alone is too small
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

} // namespace
} // namespace kx
