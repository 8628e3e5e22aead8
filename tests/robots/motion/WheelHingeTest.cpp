#include "robots/motion/CustomKranixWheelComponent.h"

#include "platform/physics/SphereCollider.h"
#include "robots/motion/LimbBotComponent.h"
#include "tests/robots/core/RobotTestKit.h"
#include "tests/robots/motion/MotionTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::test {
namespace {

constexpr float ROBOT_MASS = 100.0f;
constexpr float CARRIER_MASS = 10.0f;
constexpr float WHEEL_MASS = 2.0f;
constexpr float CARRIER_AHEAD = 3.0f; // clear of the robot's own box
constexpr float SLEEP_WAIT = 4.0f;    // past the engine's two seconds at rest before a body sleeps

// A wheel on a carrier body of its own (a limb's, a moving joint's) under a robot, as the wheel
// templates build it: body, tyre, hinge and health on the part's own object.
class WheelHingeTest : public MotionSceneFixture {
protected:
    WheelHingeTest() {
        Rigidbody& carrierBody = freeBody("carrier", CARRIER_MASS, Vector3::one());
        carrier = &carrierBody.gameObject();
        carrier->transform().setParent(&robot.transform(), false);
        carrier->transform().setLocalPosition({0.0f, 0.0f, CARRIER_AHEAD});
        GameObject& part = GameObject::create("wheel", *carrier);
        part.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
        part.addComponent<SphereCollider>();
        Rigidbody& body = part.addComponent<Rigidbody>();
        body.setUseGravity(false);
        HingeJoint& hinge = part.addComponent<HingeJoint>();
        auto& health = part.addComponent<LimbBotComponent>();
        wheel = &part.addComponent<CustomKranixWheelComponent>();
        wheel->rgBody = Handle<Rigidbody>(body);
        wheel->joint = Handle<HingeJoint>(hinge);
        wheel->limbBotComponent = Handle<BotComponent>(health);
        health.connectingJoint = Handle<Joint>(hinge);
        health.motionComponent = Handle<CustomKranixMotionComponent>(*wheel);
        wheel->mass = WHEEL_MASS;
        wheel->speed1 = 5.0f;
        wheel->init(&robot);
        frame();
    }

    template <typename T>
    static long countOf(const std::vector<Handle<T>>& list, const T* item) {
        return std::ranges::count_if(list, [item](const Handle<T>& h) { return h.get() == item; });
    }

    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>("robot", ROBOT_MASS);
    GameObject* carrier = nullptr;
    CustomKranixWheelComponent* wheel = nullptr;
};

TEST_F(WheelHingeTest, SetUpAgainJoinsTheRobotsListsOnce) {
    wheel->init(&robot);
    EXPECT_EQ(countOf(robot.rgBodies, wheel->rgBody.get()), 1);
    EXPECT_EQ(countOf<Joint>(robot.joints, wheel->joint.get()), 1);
    EXPECT_EQ(wheel->joint->connectedBody(), carrier->getComponent<Rigidbody>());
}

// The battle takes every body of the robot out from under its parts; a carrier shot off then
// goes without the wheel, whose hinge would hold it to the world where it stood.
TEST_F(WheelHingeTest, ACarrierGoneTakesTheHingeWithIt) {
    wheel->transform().setParent(&robot.transform(), true);
    Object::destroy(*carrier);
    frame();
    frame();
    EXPECT_EQ(wheel->gameObject().getComponent<HingeJoint>(), nullptr) << "a tether in space";
    EXPECT_EQ(wheel->joint.get(), nullptr);
}

TEST_F(WheelHingeTest, AWheelThatStaysIdleLetsItsBodiesSleep) {
    runFor(SLEEP_WAIT);
    EXPECT_FALSE(wheel->joint->useMotor());
    EXPECT_TRUE(wheel->rgBody->isSleeping()) << "woken every frame by its idle motor";
}

TEST_F(WheelHingeTest, ARunningMotorKeepsItsPresetFrameAfterFrame) {
    setStates(*wheel, {true, false, false, false});
    runFor(1.0f);
    EXPECT_TRUE(wheel->joint->useMotor());
    EXPECT_EQ(wheel->joint->motor().targetVelocity, 5.0f * 36.0f);
    EXPECT_NEAR(wheel->joint->velocity(), 5.0f * 36.0f, 5.0f);
}

} // namespace
} // namespace kx::test
