/*
 * Checks that a thruster turns its active actions into a force on the robot's body, applied at the
 * jet's own place, and that flame and sound follow. The fixture hangs jet, nozzle and flame under
 * a free body; a test sets action states, steps one frame and compares the body's velocities with
 * hand-worked physics. One frame is one physics step, so the expected numbers hold only if the
 * body starts that frame at rest in its first pose. The last test needs no fixture and balances
 * four jets against gravity.
 */
#include "robots/motion/CustomKranixThrusterComponent.h"

#include "foundation/core/Utils.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "tests/robots/motion/MotionTestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kx::test {
namespace {

// Mass and inertia differ on purpose of the sums: the same force gives different linear and
// angular speeds, so one cannot pass for the other.
constexpr float MASS = 2.0f;
constexpr float INERTIA = 4.0f;
const Vector3 JET_OFFSET{1.0f, 0.0f, 0.0f};

// A robot body at the origin with a thruster one unit to its right whose nozzle points up.
class ThrusterTest : public MotionSceneFixture {
protected:
    // The objects already exist here, since the members below are initialised in their declared
    // order before this body runs.
    ThrusterTest() {
        jet.transform().setLocalPosition(JET_OFFSET);
        // Thrust acts along the nozzle's forward axis, so turning forward onto up makes a positive
        // force lift the robot.
        nozzle.transform().setLocalRotation(Quaternion::fromToRotation(Vector3::forward(), Vector3::up()));
        thruster.thrustDirection = Handle<Transform>(nozzle.transform());
        thruster.jetStream = Handle<GameObject>(flame);
        thruster.audioWrapper = Handle<JetAudioWrapper>(jet.addComponent<JetAudioWrapper>());
        thruster.thrust1 = 10.0f;
        thruster.thrust2 = 20.0f;
        thruster.thrust3 = 30.0f;
        thruster.thrust4 = 40.0f;
        // No robot is passed, so the thruster has to find the body to push among the objects above
        // it.
        thruster.init(nullptr);
        frame();
    }

    bool jetOn() const { return flame.activeSelf() && thruster.audioWrapper->enabled(); }
    // Not the opposite of jetOn(): with the flame on and the sound off both return false, which is
    // why the tests check the two separately.
    bool jetOff() const { return !flame.activeSelf() && !thruster.audioWrapper->enabled(); }

    // The order of these members matters, as each object is created under one declared before it.
    Rigidbody& robotBody = freeBody("robot", MASS, Vector3::one() * INERTIA);
    GameObject& jet = GameObject::create("jet", robotBody.gameObject());
    GameObject& nozzle = GameObject::create("nozzle", jet);
    GameObject& flame = GameObject::create("flame", jet);
    CustomKranixThrusterComponent& thruster = jet.addComponent<CustomKranixThrusterComponent>();
};

TEST_F(ThrusterTest, FindsTheRobotsBodyAboveIt) {
    EXPECT_EQ(thruster.rgBodyToThrust.get(), &robotBody);
}

struct ThrustCase {
    const char* name;
    std::array<bool, 4> states;
    float force; // up, at the jet
};

TEST_F(ThrusterTest, PushesTheRobotAtItsPointWithEachActiveActionsThrust) {
    const ThrustCase cases[] = {
        {.name = "action 1", .states = {true, false, false, false}, .force = 10.0f},
        {.name = "action 2", .states = {false, true, false, false}, .force = 20.0f},
        {.name = "action 3", .states = {false, false, true, false}, .force = 30.0f},
        {.name = "action 4", .states = {false, false, false, true}, .force = 40.0f},
        {.name = "actions 1 and 2 together", .states = {true, true, false, false}, .force = 30.0f},
        {.name = "idle", .states = {}, .force = 0.0f},
    };
    for (const ThrustCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The step before has moved and turned the robot. Without this reset, speeds would add up
        // and the force would no longer point straight up.
        robotBody.transform().setPosition(Vector3::zero());
        robotBody.transform().setRotation(Quaternion::identity());
        robotBody.setVelocity(Vector3::zero());
        robotBody.setAngularVelocity(Vector3::zero());
        setStates(thruster, c.states);
        frame();
        // One step of the force F up at (1, 0, 0): dv = F / m dt; the torque r x F spins about z.
        const Vector3 v = robotBody.velocity();
        const Vector3 w = robotBody.angularVelocity();
        EXPECT_NEAR(v.x, 0.0f, 1e-4f);
        // For action 1 this is 10 / 2 * 0.02 = 0.1 units per second.
        EXPECT_NEAR(v.y, c.force / MASS * STEP, 1e-4f);
        EXPECT_NEAR(v.z, 0.0f, 1e-4f);
        EXPECT_NEAR(w.x, 0.0f, 1e-4f);
        EXPECT_NEAR(w.y, 0.0f, 1e-4f);
        // The arm is one unit long, so the torque equals the force in number: action 1 gives 10 /
        // 4 * 0.02 = 0.05.
        EXPECT_NEAR(w.z, c.force / INERTIA * STEP, 1e-4f);
        EXPECT_EQ(jetOn(), c.force > 0.0f);
        EXPECT_EQ(jetOff(), c.force == 0.0f);
    }
}

TEST_F(ThrusterTest, KilledJetFallsOffAndPushesNoMore) {
    thruster.kill();
    EXPECT_FALSE(thruster.IsAlive());
    // The killed jet gets a body of its own, apart from the robot's.
    EXPECT_NE(jet.getComponent<Rigidbody>(), nullptr);
    setStates(thruster, {true, true, true, true});
    frame();
    EXPECT_EQ(robotBody.velocity().y, 0.0f);
    EXPECT_TRUE(jetOff()) << "a dead jet keeps the state it last had";
}

TEST_F(ThrusterTest, CopyPropsTakesTheLinksAndThrusts) {
    auto& twin = GameObject::create("twin").addComponent<CustomKranixThrusterComponent>();
    twin.action2 = 7;
    twin.thrust1 = 1.5f;
    twin.thrust4 = 4.5f;
    thruster.copyProps(twin);
    EXPECT_EQ(thruster.action2, 7);
    // The twin's second and third thrusts were not set, so the copy must overwrite the fixture's
    // 20 and 30 with zeros, not keep them.
    EXPECT_EQ((std::array<float, 4>{thruster.thrust1, thruster.thrust2, thruster.thrust3, thruster.thrust4}),
              (std::array<float, 4>{1.5f, 0.0f, 0.0f, 4.5f}));
}

// A falling body with a downward-pushing jet under each corner, each thrusting a quarter of its
// weight, as a hover robot: it neither sinks nor tips.
TEST(ThrusterHoverTest, FourJetsCarryingTheWeightHoldTheBodyStill) {
    MotionScene scene;
    Rigidbody& robot = MotionScene::freeBody("hover robot", MASS, Vector3::one() * INERTIA);
    robot.setUseGravity(true);
    // Gravity's y is negative, hence the minus. With a mass of 2 each jet carries half of
    // gravity's strength.
    const float quarterWeight = MASS * -Physics::gravity().y / 4.0f;
    std::vector<CustomKranixThrusterComponent*> jets;
    // The corners lie in opposite pairs, so equal thrusts cancel each other's torque about the
    // centre.
    for (const Vector3 corner :
         {Vector3{1, 0, 1}, Vector3{-1, 0, 1}, Vector3{1, 0, -1}, Vector3{-1, 0, -1}}) {
        GameObject& jet = GameObject::create("jet", robot.gameObject());
        jet.transform().setLocalPosition(corner);
        // Pushing the air down lifts the robot: the thrust axis points up.
        jet.transform().setLocalRotation(Quaternion::fromToRotation(Vector3::forward(), Vector3::up()));
        auto& thruster = jet.addComponent<CustomKranixThrusterComponent>();
        thruster.thrustDirection = Handle<Transform>(jet.transform());
        thruster.action1 = 1;
        thruster.thrust1 = quarterWeight;
        thruster.init(nullptr);
        jets.push_back(&thruster);
    }
    // A hundred steps make two seconds, long enough for even a small imbalance to grow past the
    // tolerances below.
    for (int i = 0; i < 100; ++i) {
        for (CustomKranixThrusterComponent* jet : jets)
            jet->setActionStates(1);
        scene.frame();
    }
    EXPECT_NEAR(robot.transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(robot.velocity().magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(robot.angularVelocity().magnitude(), 0.0f, 1e-3f);
}

} // namespace
} // namespace kx::test
