#include "tests/robots/core/RobotTestKit.h"
#include "tests/robots/joints/JointTestKit.h"

#include "platform/audio/AudioListener.h"
#include "robots/joints/TransformationJointRotator.h"

namespace kx::test {
namespace {

// A robot running its first transformation with one rotator that waits a quarter second, then
// turns for half a second.
class RobotWithRotator : public ::testing::Test {
protected:
    RobotWithRotator() {
        Bot::clearRepo();
        GameObject::create("ears").addComponent<AudioListener>();
        robot = &makeRobot<IdleRobot<CustomKranix>>();
        rotator = &addRobotPart<TransformationJointRotator>(robot->gameObject(), "Rotator");
        rotator->movingPart =
            Handle<Transform>(GameObject::create("Moving", rotator->gameObject()).transform());
        initJoint(
            *rotator,
            {.value = "0+90", .detransformAnimTime = 0.5f, .transformAnimTime = 0.5f, .transformTime = 0.25f},
            robot);
        initRobot(*robot, {}, {Handle<CustomKranixComponent>(*rotator)});
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(JOINT_STEP);
    }

    Engine engine;
    CustomKranix* robot = nullptr;
    TransformationJointRotator* rotator = nullptr;
};

TEST_F(RobotWithRotator, TheTransformationTurnsTheJointAfterItsDelayAndEndsOnItsAngle) {
    ASSERT_EQ(robot->transformationJoints(0)->size(), 1u);
    robot->transform1();
    frames(3); // under the quarter second's delay
    EXPECT_EQ(rotator->currentAngle, 0.0f);
    frames(5);
    EXPECT_GT(rotator->currentAngle, 0.0f);
    EXPECT_LT(rotator->currentAngle, 90.0f);
    frames(6); // past the delay and the turn, with a frame to spare
    EXPECT_EQ(rotator->currentAngle, 90.0f);

    robot->detransform1Immediate();
    EXPECT_EQ(rotator->currentAngle, 0.0f);
    robot->transform1Immediate();
    EXPECT_EQ(rotator->currentAngle, 90.0f);
}

} // namespace
} // namespace kx::test
