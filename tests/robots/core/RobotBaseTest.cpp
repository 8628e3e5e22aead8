/*
 * Checks what the robot kinds do by themselves: the defaults of a new robot, what the first frame
 * does to posture and camera offset, the battle wake-up of a box, and the wheel motors of a hinged
 * base. Robots come from the test kit, and frames are run where start-up, wake-up or the removal
 * of an object has to take effect. The start checks are one parameterized test fed by a table of
 * kinds, while the wheel tests share a fixture that hands two of its three hinges to the base.
 */
#include "tests/robots/core/RobotTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/physics/HingeJoint.h"
#include "robots/ai/CustomKranixAIFunction.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "tests/robots/ai/AITestPrograms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kx::test {
namespace {

constexpr float STEP = 0.02f;

class RobotBaseTest : public ::testing::Test {
protected:
    void SetUp() override { Bot::clearRepo(); }

    // Battle wake-up at once, between two frames.
    void wake(Bot& robot) {
        // The frame before lets the robot start, and the one after lets the effects of the
        // wake-up, such as destroyed objects, settle before a test looks.
        engine.runFrame(STEP);
        robot.activateForBattleImmediate();
        engine.runFrame(STEP);
    }

    Engine engine;
};

TEST_F(RobotBaseTest, NewRobotHasFiveEmptyAIFunctionsAndMayTransformEverySlot) {
    TestRobot& robot = makeRobot<TestRobot>();
    ASSERT_EQ(robot.aiFunctions.size(), 5u);
    for (const auto& function : robot.aiFunctions) {
        ASSERT_TRUE(function);
        EXPECT_EQ(function->states.size(), 10u);
    }
    // Compares the pointers: two slots sharing one function would also share its state.
    EXPECT_NE(robot.aiFunctions[0], robot.aiFunctions[1]);
    for (bool can : {robot.canTransform1, robot.canTransform2, robot.canTransform3, robot.canTransform4,
                     robot.canTransform5})
        EXPECT_TRUE(can);
    for (bool can : {robot.canDetransform1, robot.canDetransform2, robot.canDetransform3,
                     robot.canDetransform4, robot.canDetransform5})
        EXPECT_FALSE(can);
    EXPECT_TRUE(robot.doBalancing);
    EXPECT_TRUE(robot.controllerDirectioning);
    EXPECT_EQ(robot.balancingState, CustomKranix::BalancingState::UPRIGHT);
    EXPECT_FLOAT_EQ(robot.getAmmoMeter(), 1.0f);
    EXPECT_TRUE(robot.showStandardAimer());
}

// Each robot kind at its start, from a robot lying on its back.
struct StartCase {
    const char* kind;
    // A function and not a robot, because the table is built before the test's engine exists; the
    // robot may be made only once the test body runs.
    std::function<CustomKranix&()> make;
    bool resetsPosture;
    Vector3 camOffset; // with camBack 3
};

class RobotStartTest : public RobotBaseTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RobotStartTest, StartResetsThePostureOnlyWhereTheKindDoes) {
    CustomKranix& robot = GetParam().make();
    GameObject& root = robot.gameObject();
    robot.uprightForwardRef = Handle<Transform>(GameObject::create("upright", root).transform());
    robot.backForwardRef = Handle<Transform>(GameObject::create("back", root).transform());
    // Put on its back before the first frame, with forwardRef to match, so that a reset at start
    // can be told from a posture that was upright anyway.
    robot.balancingState = CustomKranix::BalancingState::BACK;
    robot.forwardRef = robot.backForwardRef;
    robot.camBack = 3.0f;

    engine.runFrame(STEP);

    if (GetParam().resetsPosture) {
        EXPECT_EQ(robot.balancingState, CustomKranix::BalancingState::UPRIGHT);
        EXPECT_EQ(robot.forwardRef, robot.uprightForwardRef);
    } else {
        EXPECT_EQ(robot.balancingState, CustomKranix::BalancingState::BACK);
        EXPECT_EQ(robot.forwardRef, robot.backForwardRef);
    }
    // The same camBack of 3 gives -3, -6 or -7 depending on the kind, so this also shows which
    // kinds have an offset rule of their own.
    EXPECT_EQ(robot.getTPSCamOffset(), GetParam().camOffset);
}

// The last argument turns the kind into the test's name, so kinds must be unique and made of
// characters GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RobotStartTest,
    ::testing::Values(StartCase{.kind = "CustomKranix",
                                .make = []() -> CustomKranix& { return makeRobot<TestRobot>(); },
                                .resetsPosture = true,
                                .camOffset = {0.0f, 0.0f, -3.0f}},
                      StartCase{.kind = "ABox",
                                .make = []() -> CustomKranix& { return makeRobot<TestBox>(); },
                                .resetsPosture = false,
                                .camOffset = {0.0f, 0.0f, -6.0f}},
                      StartCase{.kind = "CustomKranixBase1",
                                .make = []() -> CustomKranix& { return makeRobot<TestBase1>(); },
                                .resetsPosture = false,
                                .camOffset = {0.0f, 0.0f, -7.0f}}),
    [](const ::testing::TestParamInfo<StartCase>& row) { return std::string(row.param.kind); });

// It wakes its parts as any robot does (here a block loses its snap surface), then holds still.
TEST_F(RobotBaseTest, BoxStaysKinematicAfterItsBattleWakeUp) {
    TestBox& box = makeRobot<TestBox>("box");
    auto& block = addRobotPart<CustomKranixBodyComponent>(box.gameObject(), "block");
    const Handle<GameObject> snapper(GameObject::create("snapper", block.gameObject()));
    block.snappers.push_back(snapper);
    initRobot(box, {}, {Handle<CustomKranixComponent>(block)});
    TestRobot& robot = makeRobot<TestRobot>("robot");
    wake(box);
    wake(robot);
    EXPECT_TRUE(box.active);
    EXPECT_TRUE(box.mainRgBody->isKinematic());
    EXPECT_FALSE(snapper);
    EXPECT_FALSE(robot.mainRgBody->isKinematic()); // what the wake-up does without the box
}

// A base with hinges on wheels 1 and 3 only; 2 and 4 stay unset as the template allows.
class WheelBaseTest : public RobotBaseTest {
protected:
    // Makes a hinge on its own body below the base. It is not yet one of the base's wheels; that
    // takes a wheel joint field, set in SetUp.
    HingeJoint& addWheel(const char* name) {
        GameObject& wheel = GameObject::create(name, base.gameObject());
        wheel.addComponent<Rigidbody>().setUseGravity(false);
        return wheel.addComponent<HingeJoint>();
    }

    // Must be declared before the hinges: members are initialized in order of declaration, and
    // addWheel attaches to base.
    TestBase1& base = makeRobot<TestBase1>("base");
    HingeJoint& front = addWheel("front");
    HingeJoint& back = addWheel("back");
    // A child with a hinge like the others but in no wheel field, to show that walk goes by the
    // fields and does not search the children.
    HingeJoint& unlisted = addWheel("unlisted");
    void SetUp() override {
        RobotBaseTest::SetUp();
        base.wheel1Joint = Handle<HingeJoint>(front);
        base.wheel3Joint = Handle<HingeJoint>(back);
    }
};

TEST_F(WheelBaseTest, WalkSwitchesTheWheelMotorsOnAndNotWalkOff) {
    base.walk();
    EXPECT_TRUE(front.useMotor());
    EXPECT_TRUE(back.useMotor());
    EXPECT_FALSE(unlisted.useMotor());
    base.notWalk();
    EXPECT_FALSE(front.useMotor());
    EXPECT_FALSE(back.useMotor());
}

TEST_F(WheelBaseTest, WheelsThatAreGoneAreSkipped) {
    Object::destroy(back.gameObject());
    // The object is gone after this frame, which empties the handle in wheel3Joint. The walk below
    // must pass over it and still reach the front wheel.
    engine.runFrame(STEP);
    ASSERT_FALSE(base.wheel3Joint);
    base.walk();
    EXPECT_TRUE(front.useMotor());
}

// The program steers the base but has no drive of its own: the motors run while it, or an order,
// moves the robot, and stop with it.
TEST_F(WheelBaseTest, TheMotorsRunWhileTheProgramOrAnOrderMovesTheRobot) {
    // Starts without statements, so the first tick has nothing to carry out and the motors must
    // stay off.
    auto function = std::make_shared<CustomKranixAIFunction>();
    initRobot(base, {}, {}, {function});
    base.AIProcessing();
    EXPECT_FALSE(front.useMotor()) << "nothing moves it";
    aitest::addStatement(*function, 0, {}, {aitest::act(AIActionType::RETURN_TO_START)});
    base.AIProcessing();
    EXPECT_TRUE(front.useMotor());
    EXPECT_TRUE(back.useMotor());
    // Removes the action again, so the next tick must switch the motors off by itself, without a
    // call to notWalk from the test.
    function->states[0]->logicStatements.clear();
    base.AIProcessing();
    EXPECT_FALSE(front.useMotor());
    // The program is empty by now, so the order alone has to bring the motors back on at the next
    // tick.
    base.moveCommand({10.0f, 0.0f, 0.0f});
    base.AIProcessing();
    EXPECT_TRUE(front.useMotor()) << "a move order";
}

} // namespace
} // namespace kx::test
