/*
 * Runs small scenes through the engine and compares where bodies end up, and how fast they move,
 * with values worked out by hand. Each test builds its own Engine and scene, steps it with
 * runFrame when single steps matter or run when things only have to settle, and then reads poses
 * back through the transforms. Resting heights follow from the floor's top at y = 0 plus half a
 * box or a radius. Other tests change bodies and colliders between steps, feed in bad numbers, and
 * check that a repeated scene ends in the same bits.
 */
#include "platform/physics/Rigidbody.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "tests/platform/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kx {
namespace {

using test::body;
using test::box;
using test::floorBox;

// Frame time in seconds. The force, torque and drag tests rely on one runFrame of this length
// doing exactly one physics step, so changing it alters what they measure.
constexpr float kStep = 0.02f;

TEST(RigidbodyTest, DroppedBoxRestsOnTheFloorAndSleeps) {
    Engine engine;
    floorBox();
    Rigidbody& rb = body(box("crate", {0, 5, 0}));
    engine.run(3.0f, kStep);
    EXPECT_NEAR(rb.transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(rb.transform().position().x, 0.0f, 0.01f);
    EXPECT_TRUE(rb.isSleeping());
}

TEST(RigidbodyTest, SphereRestsOnTerrainAtItsHeight) {
    Engine engine;
    auto data = std::make_shared<TerrainData>();
    data->resolution = 5;
    data->size = {20, 4, 20};
    // A plateau at half height with one low corner, so the shape is not flat overall.
    data->heights.assign(25, 0.5f);
    // The low sample only affects the grid cell next to that corner, local 0 to 5 on both axes;
    // the ball lands far from it.
    data->heights[0] = 0.0f;
    GameObject& ground = GameObject::create("ground");
    ground.transform().setPosition({-10, 1, -10});
    ground.addComponent<TerrainCollider>().setTerrainData(data);

    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({2, 6, 3});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    body(ball);
    engine.run(3.0f, kStep);
    // The ground's corner is at (-10, 1, -10), so the ball at world (2, 3) is over local (12, 13).
    // The plateau there is 0.5 * 4 = 2 high, giving a surface at 3 and a resting centre at 3.5.
    const float surface = 1.0f + data->sampleHeight(12, 13);
    EXPECT_NEAR(surface, 3.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, surface + 0.5f, 0.01f);
}

// Spheres meet boxes by an exact closest-point test: a ball rests at its radius, a box rests on
// a ball's top, and a ball that starts inside a box is pushed out, finite.
TEST(RigidbodyTest, SpheresAndBoxesMeetAtTheirSurfaces) {
    Engine engine;
    floorBox();
    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({0, 3, 0});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    body(ball);

    GameObject& hill = GameObject::create("hill"); // a static ball, its top at y = 0.5
    hill.transform().setPosition({8, -19.5f, 0});
    hill.addComponent<SphereCollider>().setRadius(20.0f);
    Rigidbody& crate = body(box("crate", {8, 3, 0}));

    box("block", {-8, 0.5f, 0}, {2, 2, 2}); // top at y = 1.5
    GameObject& buried = GameObject::create("buried");
    // The centre lies inside the block, below its top at 1.5. The distance to the closest point is
    // zero there and gives no direction to push in, which is why the result is also tested for
    // being finite.
    buried.transform().setPosition({-8, 1.2f, 0});
    buried.addComponent<SphereCollider>().setRadius(0.5f);
    body(buried);

    engine.run(3.0f, kStep);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
    // The hill's top at 0.5 plus half the crate. The crate balances on a curved surface, so its x
    // gets a wider tolerance than its height.
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.01f);
    EXPECT_NEAR(crate.transform().position().x, 8.0f, 0.05f);
    const Vector3 out = buried.transform().position();
    ASSERT_TRUE(out.isFinite());
    // The ball may leave through the top or a side. Its centre must end a full radius outside that
    // face, less 0.02 for contact slack: above y = 1.98, or more than 1.48 from the block's axis
    // in x or z.
    const bool above = out.y > 1.5f + 0.5f - 0.02f;
    const bool beside = std::abs(out.x + 8.0f) > 1.0f + 0.5f - 0.02f || std::abs(out.z) > 1.0f + 0.5f - 0.02f;
    EXPECT_TRUE(above || beside) << out.x << " " << out.y << " " << out.z;
}

TEST(RigidbodyTest, TerrainSampleHeightIsBilinear) {
    TerrainData data;
    data.resolution = 2;
    data.size = {10, 2, 10};
    data.heights = {0.0f, 1.0f, 0.5f, 0.5f}; // (x0,z0) (x1,z0) (x0,z1) (x1,z1)
    // Samples are fractions of size.y, so a sample of 1 stands for a height of 2 here.
    EXPECT_FLOAT_EQ(data.sampleHeight(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(data.sampleHeight(10, 0), 2.0f);
    EXPECT_FLOAT_EQ(data.sampleHeight(5, 0), 1.0f);
    // The mean of all four samples, (0 + 1 + 0.5 + 0.5) / 4 = 0.5, times 2.
    EXPECT_FLOAT_EQ(data.sampleHeight(5, 5), 1.0f);
    EXPECT_FLOAT_EQ(data.sampleHeight(0, 10), 1.0f);
    EXPECT_FLOAT_EQ(data.sampleHeight(-5, 20), 1.0f); // clamped to the edge
}

struct ForceCase {
    ForceMode mode;
    float speedAfterOneStep; // mass 2, 10 N along x, gravity off
};

// Runs the same push of 10 in each force mode on a body of mass 2, where modes that divide by mass
// differ from those that do not.
class ForceModeTest : public testing::TestWithParam<ForceCase> {};

TEST_P(ForceModeTest, GivesTheExpectedVelocityForMassTwo) {
    Engine engine;
    Rigidbody& rb = body(box("crate", {0, 10, 0}), 2.0f);
    rb.setUseGravity(false);
    rb.addForce({10, 0, 0}, GetParam().mode);
    engine.runFrame(kStep);
    EXPECT_NEAR(rb.velocity().x, GetParam().speedAfterOneStep, 1e-4f);
    // Applied between steps, it acts in the next step only.
    engine.runFrame(kStep);
    // An unchanged speed shows that the force was cleared after its step; it also needs a body
    // without linear drag by default.
    EXPECT_NEAR(rb.velocity().x, GetParam().speedAfterOneStep, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
}

// Only Force and Acceleration are spread over the step, and only Force and Impulse are divided by
// the mass, so the speeds are 0.1, 0.2, 5 and 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         testing::Values(ForceCase{ForceMode::Force, 10.0f / 2.0f * kStep},
                                         ForceCase{ForceMode::Acceleration, 10.0f * kStep},
                                         ForceCase{ForceMode::Impulse, 10.0f / 2.0f},
                                         ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST(RigidbodyTest, ForceOffCentreSpinsTheBody) {
    Engine engine;
    Rigidbody& rb = body(box("crate", {0, 10, 0}), 2.0f);
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    // The spin expected below is 15 rad/s, above the default limit of 7, so the limit has to be
    // raised first.
    rb.setMaxAngularVelocity(100);
    rb.addForceAtPosition({0, 0, 10}, {0.5f, 10, 0}, ForceMode::Impulse);
    engine.runFrame(kStep);
    // Pushing off centre takes nothing from the straight motion: 10 / 2 = 5, as for a push through
    // the centre.
    EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-4f);
    // Torque r x F = (0.5, 0, 0) x (0, 0, 10) about a unit box of mass 2 (I = 2/6).
    EXPECT_NEAR(rb.angularVelocity().y, -5.0f / (2.0f / 6.0f), 1e-2f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
}

TEST(RigidbodyTest, TorqueModesFollowTheInertia) {
    Engine engine;
    Rigidbody& rb = body(box("crate", {0, 10, 0}), 2.0f);
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    // A solid box has m * (h * h + d * d) / 12 about x: 2 * (1 + 1) / 12 = 1/3.
    EXPECT_NEAR(rb.inertiaTensor().x, 2.0f / 6.0f, 1e-4f);
    rb.addTorque({0, 3, 0}, ForceMode::VelocityChange);
    engine.runFrame(kStep);
    EXPECT_NEAR(rb.angularVelocity().y, 3.0f, 1e-4f);
    rb.addRelativeTorque({0, 1, 0}, ForceMode::Impulse);
    engine.runFrame(kStep);
    // VelocityChange ignored the inertia and gave 3; the impulse adds 1 / (1/3) = 3 more. The
    // total of 6 stays under the default limit of 7. The body has only turned about y, so its own
    // y axis is still the world's and the relative torque adds fully.
    EXPECT_NEAR(rb.angularVelocity().y, 3.0f + 1.0f / (2.0f / 6.0f), 1e-3f);
}

TEST(RigidbodyTest, MaxAngularVelocityClampsTheSpin) {
    Engine engine;
    Rigidbody& rb = body(box("turret", {0, 10, 0}));
    rb.setUseGravity(false);
    EXPECT_FLOAT_EQ(rb.maxAngularVelocity(), 7.0f);
    rb.setMaxAngularVelocity(1.0f);
    for (int i = 0; i < 5; ++i) {
        // On an inertia of 1/6, this torque would add 1000 * 6 * 0.02 = 120 rad/s in each step, so
        // the limit has to act every time.
        rb.addTorque({0, 1000, 0});
        engine.runFrame(kStep);
        EXPECT_LE(rb.angularVelocity().magnitude(), 1.0f + 1e-5f);
    }
    // The spin is held at the limit and not thrown away: a clamp that stopped the body would pass
    // the check in the loop but fail here.
    EXPECT_GT(rb.angularVelocity().magnitude(), 0.99f);
}

TEST(RigidbodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
    Engine engine;
    Rigidbody& rb = body(box("crate", {0, 10, 0}));
    rb.setUseGravity(false);
    rb.setDrag(2.0f);
    rb.setVelocity({10, 0, 0});
    engine.runFrame(kStep);
    // 10 / 1.04 is about 9.615. Multiplying by 1 - drag * step would give 9.6, which the tolerance
    // tells apart; the quotient also never turns the speed round, however large the drag.
    EXPECT_NEAR(rb.velocity().x, 10.0f / (1.0f + 2.0f * kStep), 1e-3f);
}

TEST(RigidbodyTest, KinematicBodyMovedByItsTransformPushesABox) {
    Engine engine;
    floorBox();
    GameObject& pusher = box("pusher", {-2, 0.5f, 0});
    body(pusher).setKinematic(true);
    Rigidbody& crate = body(box("crate", {0, 0.5f, 0}));
    for (int i = 0; i < 75; ++i) {
        // 75 moves of 0.04 carry the pusher 3 units, from -2 to 1, at 2 units per second. The
        // first unit only closes the gap to the crate.
        pusher.transform().setPosition(pusher.transform().position() + Vector3{0.04f, 0, 0});
        engine.runFrame(kStep);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
    // The pusher's front face ends at 1.5, so the crate's centre should be near 2 or beyond; 1.9
    // leaves room for contact slack.
    EXPECT_GT(crate.transform().position().x, 1.9f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST(RigidbodyTest, SwitchingKinematicKeepsTheBodyStillAndAwake) {
    Engine engine;
    Rigidbody& rb = body(box("crate", {0, 10, 0}));
    engine.run(0.5f, kStep);
    ASSERT_LT(rb.velocity().y, -1.0f);
    // Kept to show that switching changes the existing body in place, so pointers to it held
    // elsewhere stay good.
    PhysicsBody* native = rb.body();

    rb.setKinematic(true);
    // The fall speed is dropped on becoming kinematic, and it must not come back when the body
    // turns dynamic again below.
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    const float heldAt = rb.transform().position().y;
    engine.run(0.5f, kStep);
    EXPECT_FLOAT_EQ(rb.transform().position().y, heldAt);
    // Half a second without motion must not put a kinematic body to sleep; a body asleep when it
    // turned dynamic could hang in the air.
    EXPECT_FALSE(rb.isSleeping());

    rb.setKinematic(false);
    EXPECT_EQ(rb.body(), native);
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    EXPECT_FALSE(rb.isSleeping());
    engine.runFrame(kStep);
    // One step of gravity is enough: the body must start falling at once, without a push to wake
    // it.
    EXPECT_LT(rb.transform().position().y, heldAt);
}

TEST(RigidbodyTest, MovePositionTakesAKinematicBodyThereByTheNextStep) {
    Engine engine;
    Rigidbody& rb = body(box("door", {0, 1, 0}));
    rb.setKinematic(true);
    rb.movePosition({0, 1, 0.1f});
    engine.runFrame(kStep);
    EXPECT_NEAR(rb.transform().position().z, 0.1f, 1e-5f);
    // The velocity follows from the move: 0.1 in a step of 0.02 is 5 units per second.
    EXPECT_NEAR(rb.velocity().z, 0.1f / kStep, 1e-3f);
}

// Colliders join and leave a body one at a time (a robot of many parts being built, losing a
// part, being taken away): every ray in between names the collider it really meets.
TEST(RigidbodyTest, RaysNameTheRightColliderWhileABodyGainsAndLosesColliders) {
    Engine engine;
    GameObject& robot = GameObject::create("robot");
    body(robot, 2.0f).setUseGravity(false);
    std::vector<BoxCollider*> blocks;
    for (int i = 0; i < 6; ++i) {
        GameObject& block = GameObject::create("block" + std::to_string(i), robot);
        // Unit boxes every 2 units leave gaps of 1, so a ray straight down at x = 2 * i can only
        // meet block i.
        block.transform().setLocalPosition({2.0f * static_cast<float>(i), 0, 0});
        blocks.push_back(&block.addComponent<BoxCollider>());
    }
    // Returns the collider under slot i, or null when nothing is there. Comparing pointers catches
    // a hit that has the right place but names a neighbouring collider.
    auto hitAt = [](int i) -> const Collider* {
        RaycastHit hit;
        if (!Physics::raycast({2.0f * static_cast<float>(i), 5, 0}, {0, -1, 0}, hit, 10.0f))
            return nullptr;
        return hit.collider;
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hitAt(i), blocks[static_cast<size_t>(i)]) << i;

    // Parts go from the middle, so the blocks after them must keep their identity as the body's
    // set of colliders shrinks. blocks[1] must not be followed once its object is destroyed; the
    // later checks only look for an empty slot there.
    Object::destroy(blocks[1]->gameObject());
    blocks[3]->setEnabled(false);
    engine.runFrame(kStep);
    const std::vector<int> kept{0, 2, 4, 5};
    for (int i : kept)
        EXPECT_EQ(hitAt(i), blocks[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(hitAt(1), nullptr);
    EXPECT_EQ(hitAt(3), nullptr);
    blocks[3]->setEnabled(true);
    // No frame runs between enabling the block and this ray, so it has to be back at once.
    EXPECT_EQ(hitAt(3), blocks[3]);

    // The whole robot goes, its colliders before its body or after: nothing is left to hit, and
    // the steps after run on.
    Object::destroy(robot);
    engine.runFrame(kStep);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hitAt(i), nullptr) << i;
    engine.run(0.1f, kStep);
}

TEST(RigidbodyTest, CompoundMovesTogetherSplitsAndTurnsStatic) {
    Engine engine;
    floorBox();
    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({0, 3, 0});
    Rigidbody& rb = body(robot, 2.0f);
    GameObject& left = GameObject::create("left", robot);
    left.transform().setLocalPosition({-1, 0, 0});
    left.addComponent<BoxCollider>();
    GameObject& right = GameObject::create("right", robot);
    right.transform().setLocalPosition({1.5f, 0, 0});
    right.addComponent<BoxCollider>();
    EXPECT_EQ(right.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    // Equal blocks weigh the same, so the centre is (-1 + 1.5) / 2 = 0.25 in the robot's space.
    EXPECT_NEAR(rb.centerOfMass().x, 0.25f, 1e-5f);

    engine.run(2.0f, kStep);
    EXPECT_NEAR(left.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(right.transform().position().y, 0.5f, 0.02f);
    // Parts of one body keep their spacing, 1.5 - (-1) = 2.5, through the fall and the landing.
    EXPECT_NEAR(right.transform().position().x - left.transform().position().x, 2.5f, 1e-4f);

    // A body of its own splits the right block off: lifted, it falls alone.
    right.transform().setPosition({1.5f, 4, 0});
    // The right block stays a child of the robot, yet its collider now belongs to the nearer body,
    // its own, and no longer to the robot's.
    Rigidbody& split = body(right);
    EXPECT_EQ(right.getComponent<BoxCollider>()->attachedRigidbody(), &split);
    engine.run(2.0f, kStep);
    EXPECT_NEAR(right.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(left.transform().position().y, 0.5f, 0.02f);

    // Without its body the left block is static: a crate dropped on it rests on top.
    Object::destroy(rb);
    engine.runFrame(kStep);
    EXPECT_EQ(left.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    Physics::setGravity({0, -20, 0});
    // Placed from the left block's present position, because the compound has moved since it was
    // built.
    Rigidbody& crate = body(box("crate", left.transform().position() + Vector3{0, 3, 0}));
    engine.run(2.0f, kStep);
    // Half a block plus half a crate between the centres; the stronger gravity does not alter the
    // resting height.
    EXPECT_NEAR(crate.transform().position().y, left.transform().position().y + 1.0f, 0.02f);
}

// A material put on both a ball and a crate, with the ranges in which the ball's rebound and the
// crate's slide must end.
struct MaterialCase {
    const char* name;
    float bounciness;
    PhysicMaterialCombine bounceCombine;
    float friction;
    PhysicMaterialCombine frictionCombine;
    float minBounce; // of 3 m dropped
    float maxBounce;
    float minSlide; // from 4 m/s
    float maxSlide;
};

class MaterialTest : public testing::TestWithParam<MaterialCase> {};

// The floor keeps the default material (friction 0.6, bounciness 0, average).
TEST_P(MaterialTest, CombineModeOfHigherRankWins) {
    const MaterialCase& c = GetParam();
    auto material = std::make_shared<PhysicMaterial>();
    material->bounciness = c.bounciness;
    material->bounceCombine = c.bounceCombine;
    material->dynamicFriction = material->staticFriction = c.friction;
    material->frictionCombine = c.frictionCombine;

    Engine engine;
    floorBox();
    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({0, 3.5f, 0});
    ball.addComponent<SphereCollider>().setMaterial(material);
    body(ball);
    GameObject& crate = box("crate", {5, 0.5f, 0});
    crate.getComponent<BoxCollider>()->setMaterial(material);
    body(crate).setVelocity({4, 0, 0});
    float top = 0.0f;
    bool fell = false;
    for (int i = 0; i < 150; ++i) {
        engine.runFrame(kStep);
        // The gap between the ball's underside and the floor: the centre's height less the radius
        // 0.5, so it starts at 3.
        const float y = ball.transform().position().y - 0.5f;
        // Heights count only once the ball has come within 0.05 of the floor. Otherwise the start
        // at 3 would be taken for the top of the bounce.
        fell = fell || y < 0.05f;
        if (fell)
            top = std::max(top, y);
    }
    EXPECT_GE(top, c.minBounce);
    EXPECT_LE(top, c.maxBounce);
    // With friction 0.6 and gravity of 9.81, the slide is 4 * 4 / (2 * 0.6 * 9.81), about 1.36.
    // Without friction it is 4 * 3 s = 12, ending at x = 17, still on the floor, which reaches x =
    // 20.
    const float slide = crate.transform().position().x - 5.0f;
    EXPECT_GE(slide, c.minSlide);
    EXPECT_LE(slide, c.maxSlide);
}

// The names become part of the test names, so they must be unique and use only characters that
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Combines, MaterialTest,
    testing::Values(
        // Average of 0 and 1 bounces half as fast (a quarter of the height); friction (0.6 + 0.6) / 2.
        MaterialCase{"Average", 1.0f, PhysicMaterialCombine::Average, 0.6f, PhysicMaterialCombine::Average,
                     0.5f, 1.1f, 1.0f, 1.7f},
        // Maximum bounces nearly back up; Minimum with friction 0 slides on.
        MaterialCase{"MaximumAndMinimum", 1.0f, PhysicMaterialCombine::Maximum, 0.0f,
                     PhysicMaterialCombine::Minimum, 2.5f, 3.1f, 10.0f, 13.0f},
        // Multiply with the floor's 0 bounciness: no bounce.
        MaterialCase{"Multiply", 1.0f, PhysicMaterialCombine::Multiply, 0.6f, PhysicMaterialCombine::Average,
                     0.0f, 0.1f, 1.0f, 1.7f}),
    [](const testing::TestParamInfo<MaterialCase>& p) { return std::string(p.param.name); });

TEST(RigidbodyTest, MovingOrRemovingAStaticColliderWakesWhatRestsOnIt) {
    Engine engine;
    GameObject& ground = floorBox();
    GameObject& shelf = box("shelf", {10, 1, 0}, {2, 0.2f, 2});
    Rigidbody& onFloor = body(box("a", {0, 0.5f, 0}));
    // The shelf's top is at 1 + 0.1 = 1.1, so the box starts already resting on it.
    Rigidbody& onShelf = body(box("b", {10, 1.6f, 0}));
    engine.run(1.5f, kStep);
    // Both must be asleep before the supports change, or the test would not show that anything
    // woke them. A sleeping body that is not woken stays hanging in the air.
    ASSERT_TRUE(onFloor.isSleeping());
    ASSERT_TRUE(onShelf.isSleeping());
    ground.transform().setPosition({0, -3.5f, 0});
    Object::destroy(shelf);
    engine.run(2.0f, kStep);
    // The floor's top is now at -3.5 + 0.5 = -3, so both boxes end at -2.5, the one from the shelf
    // as well.
    EXPECT_NEAR(onFloor.transform().position().y, -2.5f, 0.05f);
    EXPECT_NEAR(onShelf.transform().position().y, -2.5f, 0.05f);
}

TEST(RigidbodyTest, ColliderReparentedUnderABodyJoinsIt) {
    Engine engine;
    GameObject& robot = box("robot", {0, 5, 0});
    Rigidbody& rb = body(robot);
    rb.setUseGravity(false);
    GameObject& crate = box("crate", {3, 5, 0});
    // The crate's collider already exists as a static one when its parent changes, so it has to
    // leave the static world and join the robot's body. Its world position stays 3 to the side.
    crate.transform().setParent(&robot.transform());
    rb.setVelocity({0, 0, 2});
    engine.run(0.5f, kStep);
    EXPECT_EQ(crate.getComponent<Collider>()->attachedRigidbody(), &rb);
    EXPECT_NEAR(crate.transform().position().z, robot.transform().position().z, 1e-4f);
    // Two equal boxes at 0 and 3 put the centre of mass at 1.5, so the crate's mass is counted
    // too.
    EXPECT_NEAR(rb.centerOfMass().x, 1.5f, 1e-4f);
}

TEST(RigidbodyTest, ScaleChangesResizeTheBodysColliders) {
    Engine engine;
    floorBox();
    GameObject& crate = box("crate", {0, 3, 0});
    crate.transform().setLocalScale({2, 2, 2});
    Rigidbody& rb = body(crate);
    // The mass stays 1 whatever the scale: 1 * (4 + 4) / 12 = 4/6, and 1/6 once the scale is back
    // to 1.
    EXPECT_NEAR(rb.inertiaTensor().x, 4.0f / 6.0f, 1e-4f); // a 2 m cube of mass 1
    engine.run(2.0f, kStep);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.02f);
    // Shrinking about the centre lifts the underside from 0 to 0.5, so the crate must be awake to
    // drop the rest of the way to y = 0.5.
    crate.transform().setLocalScale({1, 1, 1});
    engine.run(1.5f, kStep);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb.inertiaTensor().x, 1.0f / 6.0f, 1e-4f);
}

TEST(RigidbodyTest, MeshCollidersAreTrianglesWhenStaticAndHullsOnBodies) {
    Engine engine;
    LogCapture log;
    // A ramp of two triangles, and a wedge (a closed mesh) to drop on it.
    auto ramp = std::make_shared<CollisionMesh>();
    ramp->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that the cross product of their edges points up, towards the
    // falling piece. All four corners lie at y = 0, which sets the resting height below.
    ramp->indices = {0, 2, 1, 0, 3, 2};
    GameObject& ground = GameObject::create("ground");
    auto& groundMesh = ground.addComponent<MeshCollider>();
    groundMesh.setConvex(false);
    groundMesh.setMesh(ramp);
    // A mesh that is not convex is accepted without a warning as long as it is static.
    EXPECT_EQ(log.count(LogLevel::Warning), 0);

    auto wedge = std::make_shared<CollisionMesh>();
    wedge->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0, 1, -0.5f},
                       {-0.5f, 0, 0.5f},  {0.5f, 0, 0.5f},  {0, 1, 0.5f}};
    wedge->indices = {0, 1, 2, 3, 5, 4, 0, 3, 4, 0, 4, 1, 1, 4, 5, 1, 5, 2, 2, 5, 3, 2, 3, 0};
    GameObject& piece = GameObject::create("piece");
    piece.transform().setPosition({0, 2, 0});
    auto& pieceMesh = piece.addComponent<MeshCollider>();
    pieceMesh.setConvex(false);
    pieceMesh.setMesh(wedge);
    // The body is what makes the difference: the mesh was set while the piece was static, and only
    // now must its hull stand in for the triangles, with a warning.
    body(piece);
    EXPECT_TRUE(log.contains("convex hull"));
    engine.run(2.0f, kStep);
    EXPECT_NEAR(piece.transform().position().y, 0.0f, 0.03f); // its base rests on the ramp
    // The tip is 1 above the base in the mesh, so this holds only if the wedge has landed upright.
    EXPECT_NEAR(pieceMesh.bounds().max().y - piece.transform().position().y, 1.0f, 0.03f);
}

TEST(RigidbodyTest, NestedBodiesEachKeepTheirOwnPose) {
    Engine engine;
    floorBox();
    GameObject& parent = box("parent", {0, 3, 0});
    body(parent);
    GameObject& child = box("child", {3, 1, 0});
    // Parented where it stands, 3 to the side and 2 below. If the parent's fall of 2.5 were added
    // to the child's own motion, the child would end under the floor.
    child.transform().setParent(&parent.transform());
    body(child);
    engine.run(2.0f, kStep);
    EXPECT_NEAR(parent.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(child.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(child.transform().position().x, 3.0f, 0.02f);
}

TEST(RigidbodyTest, BadInputIsRefusedAndTheWorldStaysFinite) {
    Engine engine;
    LogCapture log;
    floorBox();
    GameObject& o = box("crate", {0, 2, 0});
    Rigidbody& rb = body(o, 3.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A refused mass leaves the earlier value in place; nothing is clamped or replaced by a
    // default.
    for (float m : {0.0f, -1.0f, nan, inf}) {
        rb.setMass(m);
        EXPECT_FLOAT_EQ(rb.mass(), 3.0f) << m;
    }
    rb.addForce({nan, 0, 0});
    rb.addTorque({0, inf, 0}, ForceMode::Impulse);
    rb.addForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb.setVelocity({0, nan, 0});
    rb.movePosition({inf, 0, 0});
    o.transform().setPosition({nan, 0, 0});
    box("flat", {3, 1, 0}).getComponent<BoxCollider>()->setSize({0, -1, nan});
    // At least one warning for each bad call: four masses, five calls on the body, one transform
    // position and one box size.
    EXPECT_GE(log.count(LogLevel::Warning), 11);
    engine.run(1.0f, kStep);
    EXPECT_TRUE(o.transform().position().isFinite());
    EXPECT_TRUE(rb.velocity().isFinite());
    // The refused calls leave no trace: the crate falls from where it was first put and rests on
    // the floor as usual.
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);
}

TEST(RigidbodyTest, DegenerateBoxSizeIsClampedSmallAndPositive) {
    Engine engine;
    LogCapture log;
    BoxCollider& c = *box("flat", {0, 1, 0}).getComponent<BoxCollider>();
    c.setSize({0, 2, -3});
    EXPECT_TRUE(log.contains("degenerate"));
    // Zero and negative sizes both become 1e-4, so -3 is not read as 3, and the good side of 2 is
    // left alone.
    EXPECT_EQ(c.size(), Vector3(1e-4f, 2, 1e-4f));
    EXPECT_NEAR(c.bounds().size().x, 1e-4f, 1e-6f);
    EXPECT_NEAR(c.bounds().size().y, 2.0f, 1e-5f);
}

// Final poses of a small pile, as raw bits.
std::vector<float> runPile() {
    Engine engine;
    floorBox();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        // Levels are 1.1 apart and no box is taller than 1, so nothing overlaps at the start. The
        // sideways offsets, the odd boxes' other shape and the growing masses make the pile
        // tumble, which gives small differences a chance to grow.
        GameObject& o =
            box("b" + std::to_string(i), {0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i)});
        if (i % 2)
            o.getComponent<BoxCollider>()->setSize({0.6f, 0.6f, 1.4f});
        Rigidbody& rb = body(o, 1.0f + float(i));
        rb.addForce({5.0f * float(i), 0, -3}, ForceMode::Impulse);
        rb.addTorque({1, float(i), 0}, ForceMode::Impulse);
        bodies.push_back(&rb);
    }
    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({-2, 4, 0});
    ball.addComponent<SphereCollider>();
    body(ball).setVelocity({4, 0, 0});
    bodies.push_back(ball.getComponent<Rigidbody>());
    engine.run(2.0f, kStep);
    std::vector<float> out;
    for (Rigidbody* rb : bodies) {
        const Vector3 p = rb->transform().position();
        const Quaternion q = rb->transform().rotation();
        // Seven floats for each of the seven bodies, in creation order, so two runs line up value
        // by value. Only numbers leave the function, because the bodies belong to an Engine that
        // ends with it.
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(RigidbodyTest, SameSceneGivesBitIdenticalPoses) {
    const std::vector<float> first = runPile();
    const std::vector<float> second = runPile();
    // Must hold before the comparison, which reads first.size() floats from both arrays.
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes and not values, so even 0 and -0 count as different, and equal NaN bits as
    // the same.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

} // namespace
} // namespace kx
