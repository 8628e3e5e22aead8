#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using test::body;
using test::box;

constexpr float kTol = 1e-3f;
constexpr float kStep = 0.02f;

// Distance along +x from the origin to the first collider, or -1.
float hitAlongX(int layerMask = Physics::DefaultRaycastLayers) {
    RaycastHit hit;
    return Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, layerMask) ? hit.distance : -1.0f;
}

TEST(PhysicsSyncTest, AMovedParentMovesItsChildrensCollidersBeforeTheNextQuery) {
    Engine engine;
    // A static part two levels below a moved object, and one below a body.
    GameObject& holder = GameObject::create("holder");
    GameObject& arm = GameObject::create("arm", holder);
    GameObject& part = box("part", {3, 0, 0});
    part.transform().setParent(&arm.transform());
    EXPECT_NEAR(hitAlongX(), 2.5f, kTol);
    holder.transform().setPosition({2, 0, 0});
    EXPECT_NEAR(hitAlongX(), 4.5f, kTol);
    arm.transform().setLocalPosition({1, 0, 0});
    EXPECT_NEAR(hitAlongX(), 5.5f, kTol);

    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({0, 10, 0});
    Rigidbody& rb = body(robot);
    rb.setKinematic(true);
    GameObject& plate = box("plate", {1.5f, 10, 0});
    plate.transform().setParent(&robot.transform());
    engine.runFrame(kStep);
    robot.transform().setPosition({0, 0, 0}); // the plate comes down with it, before any step
    EXPECT_NEAR(hitAlongX(), 1.0f, kTol);
}

TEST(PhysicsSyncTest, ACollidersPlaceInItsBodyFollowsMovesBelowTheBodyOnly) {
    Engine engine;
    GameObject& robot = GameObject::create("robot");
    Rigidbody& rb = body(robot);
    rb.setKinematic(true);
    GameObject& arm = GameObject::create("arm", robot);
    GameObject& plate = box("plate", {3, 0, 0});
    plate.transform().setParent(&arm.transform());
    engine.runFrame(kStep);
    EXPECT_NEAR(hitAlongX(), 2.5f, kTol);
    arm.transform().setLocalPosition({2, 0, 0}); // below the body: the plate moves within it
    EXPECT_NEAR(hitAlongX(), 4.5f, kTol);
    robot.transform().setPosition({-1, 0, 0}); // the body itself: the plate rides along
    EXPECT_NEAR(hitAlongX(), 3.5f, kTol);
    arm.transform().setLocalScale({2, 1, 1}); // scaled below the body: reshaped in place
    EXPECT_NEAR(hitAlongX(), 6.0f, kTol);
}

// Far from the origin, working a child's place in its body out again from world poses after every
// step differs in the last bits each time; such noise must not keep re-posing it (which woke the
// body every step, so it never slept).
TEST(PhysicsSyncTest, ABodyFarOutWithChildCollidersFallsAsleep) {
    Engine engine;
    const Vector3 far{6000, 0, 3000};
    box("floor", far + Vector3{0, -0.5f, 0}, {40, 1, 40});
    GameObject& crate = box("crate", far + Vector3{0, 1, 0});
    Rigidbody& rb = body(crate);
    for (const float x : {-0.4f, 0.4f}) {
        GameObject& foot = box("foot", far + Vector3{x, 0.4f, 0}, {0.2f, 0.2f, 0.2f});
        foot.transform().setParent(&crate.transform());
    }
    engine.run(4.0f, kStep);
    EXPECT_TRUE(rb.isSleeping());
}

TEST(PhysicsSyncTest, AMoveUndoneWithinTheFrameLeavesASleepingBodyAsleep) {
    Engine engine;
    test::floorBox();
    GameObject& crate = box("crate", {0, 2, 0});
    Rigidbody& rb = body(crate);
    engine.run(3.0f, kStep);
    ASSERT_TRUE(rb.isSleeping());
    const Vector3 rest = crate.transform().position();
    crate.transform().setPosition(rest + Vector3{0, 3, 0});
    crate.transform().setPosition(rest);
    engine.runFrame(kStep);
    EXPECT_TRUE(rb.isSleeping());
    EXPECT_EQ(crate.transform().position().y, rest.y);
}

TEST(PhysicsSyncTest, ChangesFoundOnlyAtTheStepStillArrive) {
    Engine engine;
    GameObject& block = box("block", {3, 0, 0});
    engine.runFrame(kStep);
    // A layer change counts for queries at once and for the world from the next step.
    block.setLayer(5);
    EXPECT_LT(hitAlongX(1 << 4), 0.0f);
    EXPECT_NEAR(hitAlongX(1 << 5), 2.5f, kTol);

    // Put under a body, the collider joins it at the next step and then moves with it.
    GameObject& robot = GameObject::create("robot");
    Rigidbody& rb = body(robot);
    rb.setKinematic(true);
    block.transform().setParent(&robot.transform());
    engine.runFrame(kStep);
    EXPECT_EQ(block.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    robot.transform().setPosition({10, 0, 0});
    EXPECT_NEAR(hitAlongX(1 << 5), 12.5f, kTol);
}

TEST(PhysicsSyncTest, AColliderMovedThenDestroyedInOneFrameIsForgotten) {
    Engine engine;
    GameObject& doomed = box("doomed", {3, 0, 0});
    box("kept", {6, 0, 0});
    engine.runFrame(kStep);
    doomed.transform().setPosition({4, 0, 0});
    Object::destroy(doomed);
    engine.runFrame(kStep);
    EXPECT_NEAR(hitAlongX(), 5.5f, kTol);
}

} // namespace
} // namespace kx
