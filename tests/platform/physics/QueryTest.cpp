/*
 * Puts colliders at known places and checks what rays, sphere casts, overlaps and closest-point
 * calls report against distances worked out by hand. Each test makes its own Engine first, builds
 * objects in it and then asks the static Physics functions. No test here runs a step, so the
 * queries have to see colliders as soon as they are made. Unit boxes are the usual target: one
 * centred at x = 2 has its near face at 1.5 for a ray from the origin.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "tests/platform/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kx {
namespace {

using test::body;
using test::box;

constexpr float kTol = 1e-3f;

// Compares by the length of the difference, so the error of all three axes together must stay
// under kTol. Both arguments are expanded twice, so pass expressions without side effects.
#define EXPECT_NEAR3(a, b)                                                                                   \
    EXPECT_LT(Vector3::distance((a), (b)), kTol) << (a).toString() << " vs " << (b).toString()

// Sorted, so a test does not depend on the order in which an overlap query returns colliders.
// Duplicates are kept, so a collider reported twice makes the comparison fail.
std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const Collider* c : colliders)
        out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(QueryTest, RaycastFindsTheFirstHitAndAllHitsNearestFirst) {
    Engine engine;
    box("far", {8, 0, 0});
    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({5, 0, 0});
    Rigidbody& rb = body(robot);
    rb.setUseGravity(false);
    GameObject& hull = GameObject::create("hull", robot);
    hull.addComponent<BoxCollider>();
    // Made last though it is nearest: results in creation order would be far, hull, near and fail
    // the checks below.
    box("near", {2, 0, 0});

    RaycastHit hit;
    // The direction has length 3 on purpose. The distance must still come out in world units, 2 -
    // 0.5 = 1.5, not as a multiple of the direction (0.5).
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {3, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    EXPECT_NEAR(hit.distance, 1.5f, kTol);
    EXPECT_NEAR3(hit.point, Vector3(1.5f, 0, 0));
    EXPECT_NEAR3(hit.normal, Vector3(-1, 0, 0));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &hit.collider->transform());

    const auto all = Physics::raycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name(), "near");
    EXPECT_EQ(all[1].gameObject()->name(), "hull");
    EXPECT_EQ(all[2].gameObject()->name(), "far");
    // The hull sits at its parent's x = 5, so its face is at 4.5; the far box's face is at 8 - 0.5
    // = 7.5.
    EXPECT_NEAR(all[1].distance, 4.5f, kTol);
    EXPECT_NEAR(all[2].distance, 7.5f, kTol);
    EXPECT_EQ(all[1].rigidbody, &rb);
    EXPECT_EQ(all[1].transform, &robot.transform()); // the body's, not the child's

    // A limit of 5 keeps the hits at 1.5 and 4.5 and drops the one at 7.5; a limit of 1.4 ends
    // just short of the first face.
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 5.0f).size(), 2u);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 1.4f));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit)); // no direction, no hit
}

// Colliders the ray meets at the same distance: the oldest is the hit, whatever order the
// broadphase keeps them in, and the nearest-hit query agrees with the first of all hits.
TEST(QueryTest, EqualDistancesGoToTheOldestCollider) {
    Engine engine;
    for (int i = 0; i < 6; ++i) {
        // All twins share one pose, so each is met at 1.5. The boxes set aside start at y = 2.5
        // and never touch the ray along y = 0.
        box("twin" + std::to_string(i), {2, 0, 0});
        box("aside" + std::to_string(i), {2, 3.0f + float(i), 0}); // reshapes the tree between twins
    }
    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({6, 0, 0});
    body(robot).setUseGravity(false);
    // Three colliders in one pose on one body, so the tie also has to be settled among the parts
    // of a single body.
    for (int i = 0; i < 3; ++i)
        GameObject::create("part" + std::to_string(i), robot).addComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "twin0");
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0})[0].gameObject()->name(), "twin0");
    // Coming from x = 10, the parts' face at 6.5 is met after 3.5, well before the twins' face at
    // 2.5.
    ASSERT_TRUE(Physics::raycast({10, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "part0");
}

TEST(QueryTest, LayerMaskSelectsTheLayersHit) {
    Engine engine;
    box("near", {2, 0, 0}).setLayer(5);
    box("far", {4, 0, 0}).setLayer(2); // "Ignore Raycast"
    RaycastHit hit;
    // An explicit mask replaces the default one: everything but layer 5 still includes layer 2, so
    // the far box is hit here although the default mask skips it.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, 100, ~(1 << 5)));
    EXPECT_EQ(hit.gameObject()->name(), "far");
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}).size(), 1u); // the default mask skips layer 2
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, 1 << 3));
    // The sphere spans x = 1 to 5 and touches both boxes; only the mask removes the near one.
    EXPECT_EQ(names(Physics::overlapSphere({3, 0, 0}, 2, 1 << 2)), std::vector<std::string>{"far"});
}

// One ray asked with several masks gives each the hit a ray of its own would: layers, triggers,
// a body's parts on different layers, a trigger nearer than what is solid, a collider holding the
// start, and a query that finds nothing.
TEST(QueryTest, SeveralQueriesOnOneRayEachGetTheirOwnHit) {
    Engine engine;
    // Decides what UseGlobal means for the second query below; with false it would pass through
    // the zone and find the wall.
    Physics::setQueriesHitTriggers(true);
    box("start", {0, 0, 0}, {1, 1, 1}).setLayer(4); // holds the ray's start
    GameObject& zone = box("zone", {2, 0, 0});
    zone.setLayer(3);
    zone.getComponent<BoxCollider>()->setTrigger(true);
    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({5, 0, 0});
    body(robot).setUseGravity(false);
    GameObject& armour = GameObject::create("armour", robot);
    armour.setLayer(4);
    armour.addComponent<BoxCollider>();
    GameObject& core = GameObject::create("core", robot);
    core.setLayer(5);
    // Puts the core's near face at x = 5.5, directly behind the armour, which spans 4.5 to 5.5. A
    // query for layer 5 must therefore look past another part of the same body, so layers have to
    // be tested per collider and not per body.
    core.transform().setLocalPosition({1, 0, 0});
    core.addComponent<BoxCollider>();
    box("wall", {9, 0, 0}).setLayer(3);

    using Q = QueryTriggerInteraction;
    // Expected hits in order: the wall at 8.5, as the trigger zone on its layer is ignored; the
    // zone at 1.5; the armour at 4.5, as the box holding the start does not count; the core at
    // 5.5; nothing on layer 7; and the armour again, the nearest solid collider on any layer.
    const Physics::RayQuery queries[] = {
        {.layerMask = 1 << 3, .triggers = Q::Ignore},
        {.layerMask = 1 << 3, .triggers = Q::UseGlobal},
        {.layerMask = 1 << 4, .triggers = Q::Ignore},
        {.layerMask = 1 << 5, .triggers = Q::Collide},
        {.layerMask = 1 << 7, .triggers = Q::Collide},
        {.layerMask = Physics::AllLayers, .triggers = Q::Ignore},
    };
    RaycastHit hits[std::size(queries)];
    // hits[i] answers queries[i], and a query that finds nothing leaves its collider null, which
    // is how the loop below tells a miss.
    Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, queries, hits);
    for (size_t i = 0; i < std::size(queries); ++i) {
        RaycastHit alone;
        const bool hit =
            Physics::raycast({0, 0, 0}, {1, 0, 0}, alone, 100, queries[i].layerMask, queries[i].triggers);
        ASSERT_EQ(hits[i].collider != nullptr, hit) << "query " << i;
        if (!hit)
            continue;
        EXPECT_EQ(hits[i].collider, alone.collider) << "query " << i;
        // Compared exactly, without a tolerance: the shared ray has to compute the same value as a
        // ray of its own.
        EXPECT_EQ(hits[i].distance, alone.distance) << "query " << i;
        EXPECT_EQ(hits[i].rigidbody, alone.rigidbody) << "query " << i;
    }
    EXPECT_EQ(hits[0].gameObject()->name(), "wall");
    EXPECT_EQ(hits[1].gameObject()->name(), "zone");
    EXPECT_EQ(hits[2].gameObject()->name(), "armour");
    EXPECT_EQ(hits[3].gameObject()->name(), "core");
}

// One way of asking about triggers, with the global setting in force and whether the trigger
// should then be found.
struct TriggerCase {
    QueryTriggerInteraction mode;
    bool globalHits;
    bool hit;
};

class TriggerQueryTest : public testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerQueryTest, TriggersAreHitAsAsked) {
    Engine engine;
    box("zone", {2, 0, 0}).getComponent<BoxCollider>()->setTrigger(true);
    Physics::setQueriesHitTriggers(GetParam().globalHits);
    const TriggerCase& c = GetParam();
    EXPECT_EQ(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, c.mode), c.hit);
    EXPECT_EQ(Physics::overlapSphere({2, 0, 0}, 0.1f, Physics::AllLayers, c.mode).size(), c.hit ? 1u : 0u);
}

// For Ignore and Collide the global setting says the opposite of the mode, so these cases fail if
// the global setting wins. UseGlobal is tried both ways because it has to follow the setting.
INSTANTIATE_TEST_SUITE_P(Modes, TriggerQueryTest,
                         testing::Values(TriggerCase{QueryTriggerInteraction::Ignore, true, false},
                                         TriggerCase{QueryTriggerInteraction::Collide, false, true},
                                         TriggerCase{QueryTriggerInteraction::UseGlobal, true, true},
                                         TriggerCase{QueryTriggerInteraction::UseGlobal, false, false}));

// Shared by two suites. ClosestPointTest builds a capsule for any shape other than Box and Sphere,
// so Hull or Terrain cases there would need branches of their own.
enum class Shape { Box, Sphere, Capsule, Hull, Terrain };

class StartInsideTest : public testing::TestWithParam<Shape> {};

// A ray from inside a collider goes out through it and hits what lies beyond.
TEST_P(StartInsideTest, RayStartingInsideDoesNotHitThatCollider) {
    Engine engine;
    GameObject& o = GameObject::create("inside");
    Vector3 origin;
    switch (GetParam()) {
    case Shape::Box:
        o.addComponent<BoxCollider>().setSize({2, 2, 2});
        break;
    case Shape::Sphere:
        o.addComponent<SphereCollider>().setRadius(1.5f);
        break;
    case Shape::Capsule:
        o.addComponent<CapsuleCollider>().setDirection(0);
        origin = {0.9f, 0, 0}; // in a cap
        break;
    case Shape::Hull: {
        auto mesh = std::make_shared<CollisionMesh>();
        // Above the origin's x and z this hull runs from y = -0.6, on its sloping underside, to y
        // = 0.6, so a start at y = -0.2 is inside it.
        mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1.5f}};
        o.addComponent<MeshCollider>().setMesh(mesh);
        origin = {0, -0.2f, 0};
        break;
    }
    case Shape::Terrain: {
        auto data = std::make_shared<TerrainData>();
        data->resolution = 3;
        data->size = {40, 2, 40};
        // Heights are fractions of size.y: 0.5 * 2 = 1 above the object's y of -1 gives a surface
        // at y = 0. The nine samples fill the 3 x 3 grid, and the object's position is a corner of
        // the terrain, so -20 centres its 40 units on the origin.
        data->heights.assign(9, 0.5f);
        o.transform().setPosition({-20, -1, -20});
        o.addComponent<TerrainCollider>().setTerrainData(data);
        origin = {0, -0.5f, 0}; // below the surface at y = 0
        break;
    }
    }
    box("beyond", {0, 5, 0}, {4, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(origin, {0, 1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "beyond");
    // Exactly one hit: the collider holding the start must be absent from the full list too, not
    // just passed over for the nearest hit.
    EXPECT_EQ(Physics::raycastAll(origin, {0, 1, 0}).size(), 1u);
    EXPECT_FALSE(o.getComponent<Collider>()->raycast({origin, {0, 1, 0}}, hit, 100));
    // A point inside a collider is its own closest point; it is not pushed out to the surface. The
    // comparison is exact.
    EXPECT_EQ(o.getComponent<Collider>()->closestPoint(origin), origin);

    if (GetParam() == Shape::Terrain)
        return; // below a terrain is inside it
    // From outside, the same collider is hit.
    const Vector3 below = origin + Vector3{0, -10, 0};
    ASSERT_TRUE(Physics::raycast(below, {0, 1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "inside");
    // The normal faces back along the ray, so it points down. The bound is loose because not every
    // shape is flat there: the hull's sloping underside gives about -0.93, and the capsule is met
    // on its rounded end.
    EXPECT_LT(hit.normal.y, -0.5f);
    RaycastHit own;
    ASSERT_TRUE(o.getComponent<Collider>()->raycast({below, {0, 1, 0}}, own, 100));
    EXPECT_NEAR(own.distance, hit.distance, kTol);
}

INSTANTIATE_TEST_SUITE_P(Shapes, StartInsideTest,
                         testing::Values(Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Hull,
                                         Shape::Terrain));

TEST(QueryTest, TerrainIsHitFromAbove) {
    Engine engine;
    auto data = std::make_shared<TerrainData>();
    data->resolution = 3;
    data->size = {40, 2, 40};
    // Only the middle sample is raised, so the peak lies at local (20, 20), world x = z = 0, at -1
    // + 1 * 2 = 1.
    data->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    GameObject& o = GameObject::create("ground");
    o.transform().setPosition({-20, -1, -20});
    o.addComponent<TerrainCollider>().setTerrainData(data);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, kTol); // the peak
    // Halfway down an edge from the peak (inside a cell the surface is two flat triangles).
    ASSERT_TRUE(Physics::raycast({10, 10, 0}, {0, -1, 0}, hit));
    // World x = 10 is local x = 30, midway between the peak's height 2 and the rim's 0, so the
    // local height is 1 and the world height 0. The next check pins that number, so an error
    // shared by the ray and sampleHeight would still show.
    EXPECT_NEAR(hit.point.y, -1.0f + data->sampleHeight(30, 20), kTol);
    EXPECT_NEAR(hit.point.y, 0.0f, kTol);
    EXPECT_GT(hit.normal.y, 0.5f);
}

TEST(QueryTest, CollidersMadeOrMovedThisFrameAreHitBeforeAnyStep) {
    Engine engine;
    GameObject& block = box("block", {3, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, kTol);
    block.transform().setPosition({6, 0, 0});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, kTol);
    // A new size must count as promptly as a move: the near face goes from 6 - 0.5 = 5.5 to 6 -
    // 1.5 = 4.5.
    block.getComponent<BoxCollider>()->setSize({3, 1, 1});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    // Without the automatic look, a move counts once synced (or after the next step).
    Physics::setAutoSyncTransforms(false);
    block.transform().setPosition({9, 0, 0});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    // Still the old pose at x = 6. After the sync the face is at 9 - 1.5 = 7.5.
    EXPECT_NEAR(hit.distance, 4.5f, kTol);
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, kTol);
}

TEST(QueryTest, SphereCastStopsWhereTheSphereTouches) {
    Engine engine;
    box("wall", {5, 0, 0});
    box("around", {0, 0, 0}, {0.5f, 0.5f, 0.5f}); // overlapped at the start: not hit
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "wall");
    // The distance is how far the centre travels: the wall's face at 4.5 less the radius 0.5. The
    // hit point lies on the wall itself, at x = 4.5, and a limit of 3.9 stops short of contact.
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
    EXPECT_NEAR3(hit.normal, Vector3(-1, 0, 0));
    EXPECT_NEAR(hit.point.x, 4.5f, 2e-3f);
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 3.9f));
    EXPECT_FALSE(Physics::sphereCast({0, 2, 0}, 0.4f, {1, 0, 0}, hit)); // passes over it
}

TEST(QueryTest, OverlapSphereAndBoxFindWhatTheyTouch) {
    Engine engine;
    box("a", {0, 0, 0});
    box("b", {2.2f, 0, 0});
    GameObject& ball = GameObject::create("c");
    ball.transform().setPosition({0, 3, 0});
    ball.addComponent<SphereCollider>();
    body(ball);
    // The centre is 0.6 from both a's face at 0.5 and b's face at 1.7, so a radius of 0.7 reaches
    // both and 0.5 reaches neither.
    EXPECT_EQ(names(Physics::overlapSphere({1.1f, 0, 0}, 0.7f)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(Physics::overlapSphere({1.1f, 0, 0}, 0.5f)), std::vector<std::string>{});
    // The ball's lowest point is y = 2.5, and 2.2 + 0.31 = 2.51 only just reaches it.
    EXPECT_EQ(names(Physics::overlapSphere({0, 2.2f, 0}, 0.31f)), std::vector<std::string>{"c"});
    // A thin box along the diagonal reaches b and c only when turned.
    const Vector3 half{2.0f, 0.05f, 0.05f};
    EXPECT_EQ(names(Physics::overlapBox({1.1f, 1.5f, 0}, half)), std::vector<std::string>{});
    // Turned by -40 degrees, the ends move to about (2.63, 0.21), inside b, and (-0.43, 2.79),
    // within 0.5 of c's centre. Level, the box stays near y = 1.5, between the tops of a and b at
    // 0.5 and the ball's underside at 2.5.
    EXPECT_EQ(names(Physics::overlapBox({1.1f, 1.5f, 0}, half, Quaternion::euler(0, 0, -40))),
              (std::vector<std::string>{"b", "c"}));
}

struct ClosestCase {
    Shape shape;
    Vector3 query;
    Vector3 expected;
};

class ClosestPointTest : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestPointTest, FindsTheNearestSurfacePoint) {
    Engine engine;
    GameObject& o = GameObject::create("o");
    o.transform().setPosition({1, 0, 0});
    o.transform().setRotation(Quaternion::euler(0, 90, 0)); // local x now points along -z... local z along +x
    Collider* c = nullptr;
    switch (GetParam().shape) {
    case Shape::Box:
        c = &o.addComponent<BoxCollider>();
        // With local z along world x, the length 4 covers x = -1 to 3 around the centre at 1,
        // while y and z run from -1 to 1.
        static_cast<BoxCollider*>(c)->setSize({2, 2, 4});
        break;
    case Shape::Sphere:
        c = &o.addComponent<SphereCollider>();
        break;
    default:
        c = &o.addComponent<CapsuleCollider>();
        static_cast<CapsuleCollider*>(c)->setDirection(2);
        // The height includes the round ends, so the tips are at x = -1 and 3; a query at x = 2
        // meets the straight side, 0.5 from the axis.
        static_cast<CapsuleCollider*>(c)->setHeight(4);
        break;
    }
    EXPECT_NEAR3(c->closestPoint(GetParam().query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClosestPointTest,
                         testing::Values(ClosestCase{Shape::Box, {5, 0, 0}, {3, 0, 0}},
                                         ClosestCase{Shape::Box, {5, 3, 3}, {3, 1, 1}},
                                         ClosestCase{Shape::Box, {1.5f, 0, 0}, {1.5f, 0, 0}}, // inside
                                         ClosestCase{Shape::Sphere, {1, 4, 0}, {1, 0.5f, 0}},
                                         ClosestCase{Shape::Capsule, {6, 0, 0}, {3, 0, 0}},
                                         ClosestCase{Shape::Capsule, {2, 0, 4}, {2, 0, 0.5f}}));

TEST(QueryTest, BoundsFollowScaleAndRotation) {
    Engine engine;
    GameObject& o = box("o", {1, 2, 3}, {1, 2, 4});
    o.transform().setLocalScale({2, 1, 1});
    o.transform().setRotation(Quaternion::euler(0, 90, 0));
    const Bounds b = o.getComponent<Collider>()->bounds();
    EXPECT_NEAR3(b.center, Vector3(1, 2, 3));
    // Scale applies along the local axes before the turn: (1, 2, 4) becomes (2, 2, 4), and the
    // quarter turn about y swaps x and z to give (4, 2, 2).
    EXPECT_NEAR3(b.size(), Vector3(4, 2, 2));
}

} // namespace
} // namespace kx
