/*
 * Checks a motorised wheel part from set-up to death: init hinges it to the robot, action states
 * choose a motor preset, and lost health takes the joint away. The fixture wires part, body,
 * hinge, sound and health together, then runs one idle frame. Tests act through the part's action
 * states or through damage to its health, step the engine and read the hinge. The order in the
 * fixture matters, because links, mass and health must be in place before the init calls use them.
 */
#include "robots/motion/CustomKranixWheelComponent.h"

#include "platform/physics/SphereCollider.h"
#include "robots/motion/LimbBotComponent.h"
#include "tests/robots/core/RobotTestKit.h"
#include "tests/robots/motion/MotionTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace kx::test {
namespace {

constexpr float ROBOT_MASS = 1000.0f; // so the wheel's motor barely turns the robot back
constexpr float WHEEL_MASS = 2.0f;
constexpr float WHEEL_HEALTH = 40.0f;

// Where the wheel part sits: on the object of the turning body, or one above it.
enum class Layout { PartOnTyre, PartAboveTyre };

// A wheel on the right of a robot whose main body is its root object.
class WheelTest : public MotionSceneFixture {
protected:
    // The default layout serves the plain tests; the parameterised suite passes its own.
    explicit WheelTest(Layout layout = Layout::PartOnTyre) {
        GameObject& partObject = GameObject::create("wheel part", robot.gameObject());
        partObject.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
        // With PartOnTyre this is just another name for the part's object, so all components land
        // on one object. Otherwise the body, hinge, sound and health sit on a child while the
        // wheel component stays above.
        GameObject& tyre = layout == Layout::PartOnTyre ? partObject : GameObject::create("tyre", partObject);
        tyre.addComponent<SphereCollider>();
        Rigidbody& body = tyre.addComponent<Rigidbody>();
        body.setUseGravity(false);
        // Without drag, the motor and the hinge alone govern the spin.
        body.setAngularDrag(0.0f);
        body.setMaxAngularVelocity(100.0f);
        hinge = &tyre.addComponent<HingeJoint>();
        health = &tyre.addComponent<LimbBotComponent>();
        wheel = &partObject.addComponent<CustomKranixWheelComponent>();
        wheel->rgBody = Handle<Rigidbody>(body);
        wheel->joint = Handle<HingeJoint>(*hinge);
        wheel->audioWrapper = Handle<WheelAudioWrapper>(tyre.addComponent<WheelAudioWrapper>());
        wheel->limbBotComponent = Handle<BotComponent>(*health);
        health->connectingJoint = Handle<Joint>(*hinge);
        health->motionComponent = Handle<CustomKranixMotionComponent>(*wheel);
        health->initialHealth = WHEEL_HEALTH;
        // With a multiplier of 1 the health is exactly WHEEL_HEALTH, so one hit of that size
        // kills.
        health->init(1.0f);
        // Set before init, which brings this mass to the body and derives the hinge's damper from
        // it.
        wheel->mass = WHEEL_MASS;
        wheel->speed1 = 1.0f;
        wheel->speed2 = 5.0f;
        wheel->speed3 = -3.0f;
        wheel->speed4 = 10.0f;
        wheel->init(&robot);
        frame();
    }

    bool soundOn() const { return wheel->audioWrapper->enabled(); }

    // Built before the constructor body runs, which needs it as the parent of the wheel part.
    CustomKranix& robot = makeRobot<IdleRobot<CustomKranix>>("robot", ROBOT_MASS);
    HingeJoint* hinge = nullptr;
    LimbBotComponent* health = nullptr;
    CustomKranixWheelComponent* wheel = nullptr;
};

class WheelLayoutTest : public WheelTest, public ::testing::WithParamInterface<Layout> {
protected:
    WheelLayoutTest() : WheelTest(GetParam()) {}
};

TEST_P(WheelLayoutTest, SetUpHingesTheWheelToTheRobotAndJoinsItsLists) {
    EXPECT_EQ(hinge->connectedBody(), robot.mainRgBody.get());
    EXPECT_EQ(wheel->rgBody->mass(), WHEEL_MASS);
    EXPECT_EQ(health->bot.get(), &robot);
    EXPECT_NE(std::ranges::find(robot.rgBodies, wheel->rgBody), robot.rgBodies.end());
    EXPECT_NE(std::ranges::find(robot.joints, Handle<Joint>(*hinge)), robot.joints.end());
    const JointSpring spring = hinge->spring();
    // No spring force pulls the wheel to an angle; there is only damping, 2 * 10 = 20.
    EXPECT_EQ((std::array<float, 3>{spring.spring, spring.damper, spring.targetPosition}),
              (std::array<float, 3>{0.0f, WHEEL_MASS * 10.0f, 0.0f}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, WheelLayoutTest,
                         ::testing::Values(Layout::PartOnTyre, Layout::PartAboveTyre),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                             // GoogleTest puts this text into the test's name, so it may hold only
                             // letters, digits and underscores.
                             return param.param == Layout::PartOnTyre ? "PartOnTyre" : "PartAboveTyre";
                         });

struct MotorCase {
    const char* name;
    std::array<bool, 4> states;
    // Each preset speed is worth 36 degrees per second, a tenth of a turn: speed 5 gives 180, and
    // -3 gives -108, turning the other way.
    float targetVelocity; // degrees per second
};

TEST_F(WheelTest, EachActionRunsItsMotorPresetAndIdleSwitchesTheMotorOff) {
    const MotorCase cases[] = {
        {.name = "action 1", .states = {true, false, false, false}, .targetVelocity = 36.0f},
        {.name = "action 2", .states = {false, true, false, false}, .targetVelocity = 180.0f},
        {.name = "action 3", .states = {false, false, true, false}, .targetVelocity = -108.0f},
        {.name = "action 4", .states = {false, false, false, true}, .targetVelocity = 360.0f},
        {.name = "actions 2 and 4: the last wins",
         .states = {false, true, false, true},
         .targetVelocity = 360.0f},
    };
    for (const MotorCase& c : cases) {
        SCOPED_TRACE(c.name);
        setStates(*wheel, c.states);
        frame();
        const JointMotor motor = hinge->motor();
        EXPECT_TRUE(hinge->useMotor());
        EXPECT_EQ(motor.targetVelocity, c.targetVelocity);
        // The motor's strength grows with the wheel's mass: 2 * 100 = 200 for all presets.
        EXPECT_EQ(motor.force, WHEEL_MASS * 100.0f);
        EXPECT_FALSE(motor.freeSpin);
        EXPECT_TRUE(soundOn());

        // Going idle after each case also means the next one has to switch the motor on again.
        setStates(*wheel, {});
        frame();
        EXPECT_FALSE(hinge->useMotor());
        EXPECT_FALSE(soundOn());
    }
}

TEST_F(WheelTest, MotorSpinsTheWheelUpToItsTargetSpeed) {
    setStates(*wheel, {false, true, false, false});
    runFor(1.0f);
    // A tolerance is needed here, as this is the simulated speed after fifty steps and not the
    // value set on the motor.
    EXPECT_NEAR(hinge->velocity(), 180.0f, 5.0f);
}

TEST_F(WheelTest, WheelWhoseHealthDiesLosesItsJointAndDoesNothingMore) {
    setStates(*wheel, {true, false, false, false});
    frame();
    health->doDamage(WHEEL_HEALTH, nullptr);
    // Death reaches the wheel within the damage call itself, before a frame has run.
    EXPECT_FALSE(wheel->IsAlive());
    frame();
    EXPECT_EQ(wheel->joint.get(), nullptr) << "the joint goes at the end of the frame of the death";
    // On a living wheel these idle states would switch the sound off at the next frame.
    setStates(*wheel, {});
    frame();
    EXPECT_TRUE(soundOn()) << "a dead wheel keeps the sound state it last had";
}

TEST_F(WheelTest, CopyPropsTakesMassSpeedsAndHealth) {
    GameObject& other = GameObject::create("twin");
    auto& twin = other.addComponent<CustomKranixWheelComponent>();
    auto& twinHealth = other.addComponent<LimbBotComponent>();
    twinHealth.initialHealth = 55.0f;
    twin.limbBotComponent = Handle<BotComponent>(twinHealth);
    twin.action3 = 4;
    twin.mass = 3.0f;
    twin.speed1 = 2.0f;
    twin.speed4 = 8.0f;
    wheel->copyProps(twin);
    EXPECT_EQ(wheel->action3, 4);
    // The speeds left unset in the twin arrive as zeros and replace the fixture's 5 and -3.
    EXPECT_EQ((std::array<float, 5>{wheel->mass, wheel->speed1, wheel->speed2, wheel->speed3, wheel->speed4}),
              (std::array<float, 5>{3.0f, 2.0f, 0.0f, 0.0f, 8.0f}));
    // Health lives in a separate component, so copyProps has to follow limbBotComponent on both
    // sides to carry it over.
    EXPECT_EQ(health->initialHealth, 55.0f);
}

} // namespace
} // namespace kx::test
