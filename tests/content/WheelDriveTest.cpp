#include "content/templates/robots/RobotMotionTemplates.h"
#include "foundation/core/Utils.h"
#include "platform/physics/HingeJoint.h"
#include "robots/motion/CustomKranixWheelComponent.h"
#include "tests/content/MotionRobotKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kx::test {
namespace {

using namespace motion_kit;
using Wheel = RobotMotionTemplates::Wheel;

constexpr float BODY_MASS = 20.0f;
// The hull's bottom rides this high above the ground on its wheels.
constexpr float CLEARANCE = 0.1f;
constexpr float SIDE_GAP = 0.05f;
constexpr float SETTLE = 1.0f;
constexpr float DRIVE = 4.0f;
// The robot's own turning help from the AI, in degrees per second.
constexpr int32_t TURN_RATE = 45;
// The torque is the AI's totalMass x 10, against the tyres' sideways grip and the body's inertia
// raised for its controllers: a slow turn, but a steady one, in DRIVE seconds.
constexpr float MIN_TURN = 15.0f;

// Four of the wheel on the hull's sides, front and back clear of each other, their action 1
// linked to motion 1; the AI balances and runs motion 1 every tick, turning as asked.
std::shared_ptr<CustomKranixRecord> carOn(const Wheel& wheel, std::vector<Action> drive) {
    auto record = robotRecord(BODY_MASS, BODY_MASS + 4.0f * wheel.mass);
    const float x = wheel.width * 0.5f + SIDE_GAP;
    const float y = wheel.radius - HULL_HALF.y - CLEARANCE;
    const float z = std::max(HULL_HALF.z - wheel.radius, wheel.radius + SIDE_GAP);
    for (const auto& [key, side] : {std::pair{LEFT, -1.0f}, std::pair{RIGHT, 1.0f}})
        for (float end : {-1.0f, 1.0f}) {
            auto w = part(rowOf("CustomKranixComponents/Wheels/", wheel.name), {side * x, y, end * z});
            w->setAction(1, 1);
            w->setLimbMass(wheel.mass);
            for (int n = 1; n <= 4; ++n)
                w->setSpeed(n, wheel.speeds[static_cast<size_t>(n - 1)]);
            w->setMotionInitHealth(wheel.health);
            dock(*record, key, w);
        }
    drive.insert(drive.begin(), act(AIActionType::RUN_MOTION, {1}));
    when(*record, 1, 0, {}, std::move(drive));
    return record;
}

class WheelDriveTest : public MotionRobotFixture, public ::testing::WithParamInterface<Wheel> {
protected:
    CustomKranix& drive(std::vector<Action> turn, int steeringLevel = 2) {
        auto record = carOn(GetParam(), std::move(turn));
        record->directionSpeedVal = steeringLevel;
        // Dropped from just above the ground, so it settles on its wheels.
        CustomKranix& robot = build(record, {0.0f, 0.05f, 0.0f});
        watched.push_back(&robot);
        wake(robot);
        runFor(SETTLE);
        start = body(robot).position();
        startHeading = headingOf(body(robot));
        runFor(DRIVE);
        return robot;
    }

    // The AI's turning torque steers a robot without a steering force of its own (level 5); sign
    // is that of the heading change.
    void expectTurn(AIActionType turn, float sign) {
        CustomKranix& robot = drive({act(turn, {TURN_RATE})}, CustomKranix::NO_STEERING_LEVEL);
        float turned = headingOf(body(robot)) - startHeading;
        if (turned > 180.0f)
            turned -= 360.0f;
        if (turned < -180.0f)
            turned += 360.0f;
        EXPECT_GT(turned * sign, MIN_TURN) << "turned " << turned;
        EXPECT_GT(Utils::getHozDistance(body(robot).position(), start), 1.0f) << "turned on the spot";
        EXPECT_GT(lowestUp, 0.9f) << "tipped";
    }

    Vector3 start;
    float startHeading = 0.0f;
};

TEST_P(WheelDriveTest, WheelsAreHingedWithTheirMotorPresets) {
    const Wheel& wheel = GetParam();
    CustomKranix& robot = build(carOn(wheel, {}), {0.0f, 0.05f, 0.0f});
    ASSERT_EQ(robot.wheelComponents.size(), 4u);
    for (const Handle<CustomKranixWheelComponent>& w : robot.wheelComponents) {
        EXPECT_EQ(w->joint->connectedBody(), robot.mainRgBody.get());
        EXPECT_EQ(w->rgBody->mass(), wheel.mass);
        EXPECT_EQ(w->speed1Motor.targetVelocity, wheel.speeds[0] * 36.0f);
        EXPECT_EQ(w->speed1Motor.force, wheel.mass * 100.0f);
        EXPECT_FALSE(w->speed1Motor.freeSpin);
    }
}

TEST_P(WheelDriveTest, DrivesStraightOnFlatGround) {
    const Wheel& wheel = GetParam();
    CustomKranix& robot = drive({});
    const Vector3 moved = body(robot).position() - start;
    // The motor's surface speed, of which the robot should make at least half.
    const float surfaceSpeed = wheel.speeds[0] * 36.0f / 57.29578f * wheel.radius;
    EXPECT_GT(moved.z, 0.5f * surfaceSpeed * DRIVE) << "forward is the body's +z; moved " << moved.z;
    EXPECT_LT(std::fabs(moved.x), 0.1f * moved.z) << "drifted sideways";
    EXPECT_LT(std::fabs(headingOf(body(robot)) - startHeading), 10.0f);
    EXPECT_NEAR(body(robot).position().y, CLEARANCE + HULL_HALF.y, 0.1f) << "rides off its wheels";
    EXPECT_GT(lowestUp, 0.9f) << "tipped";
}

TEST_P(WheelDriveTest, TurnsLeftWithoutTipping) {
    expectTurn(AIActionType::TURN_LEFT, -1.0f);
}

TEST_P(WheelDriveTest, TurnsRightWithoutTipping) {
    expectTurn(AIActionType::TURN_RIGHT, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(CatalogueWheels, WheelDriveTest,
                         ::testing::ValuesIn(RobotMotionTemplates::wheels().begin(),
                                             RobotMotionTemplates::wheels().end()),
                         [](const ::testing::TestParamInfo<Wheel>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace kx::test
