/*
 * Flies robots on simulated thrusters and checks that a small two-state program can hold them at a
 * height. A record is put together first, with thrusters docked to a body and rules added, then
 * built into a robot and woken, after which frames are run and the body is measured. The lift
 * thrusters use actions 1 and 2, and the rear one uses action 3, so hovering and pushing can run
 * side by side.
 */
#include "content/templates/robots/RobotMotionTemplates.h"
#include "foundation/core/Utils.h"
#include "robots/motion/CustomKranixThrusterComponent.h"
#include "tests/content/MotionRobotKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::test {
namespace {

using namespace motion_kit;

constexpr float BODY_MASS = 20.0f;
constexpr float GRAVITY = 9.81f;
// Four lift thrusters share the weight: a quarter more of it to climb, a quarter less to sink.
constexpr float CLIMB = 1.25f * BODY_MASS * GRAVITY / 4.0f;
// The weight is 20 * 9.81 = 196.2, or 49.05 for each thruster. Climbing gives about 61.3 each and
// sinking about 36.8, so the body gains or loses speed at a quarter of gravity, about 2.45 m/s^2.
constexpr float SINK = 0.75f * BODY_MASS * GRAVITY / 4.0f;
constexpr int32_t HOVER_HEIGHT = 2;
constexpr float SETTLING_SPEED = 1.0f;
constexpr float PUSH = 40.0f; // the rear thruster's: 2 m/s^2 on the body
// Pointing the part's forward, its thrust axis, up and forward.
constexpr Vector3 THRUST_UP{-90.0f, 0.0f, 0.0f};
constexpr int THRUSTER = 1; // the catalogue's Thruster2

int thrusterRow() {
    // The row is looked up by the name in the same table entry that gives the length, so the part
    // and its measurements stay in step.
    return rowOf("CustomKranixComponents/Thrusters/", RobotMotionTemplates::thrusters()[THRUSTER].name);
}

std::shared_ptr<CustomKranixComponentRecord> thruster(const Vector3& at, const Vector3& euler,
                                                      std::array<float, 4> thrusts) {
    auto p = part(thrusterRow(), at, euler);
    linkActionsToMotions(*p);
    for (int n = 1; n <= 4; ++n)
        p->setThrust(n, thrusts[static_cast<size_t>(n - 1)]);
    return p;
}

// Function 1 climbs (motion 1) below the hover height and sinks (motion 2) above it, changing over
// early when it rises or falls too fast: a bang-bang hold that stays within a few tenths.
void hoverProgram(CustomKranixRecord& record) {
    using enum AIActionType;
    using enum AIConditionType;
    // The states are numbered from 0 here but from 1 in GO_TO_STATE, so going to state 2 leads to
    // the rules written with 1.
    when(record, 1, 0, {}, {act(RUN_MOTION, {1})});
    when(record, 1, 0, {cond(HEIGHT_ABOVE_GROUND, {GREATER, HOVER_HEIGHT})}, {act(GO_TO_STATE, {2})});
    // The speed limit keeps the overshoot small. Crossing the height at 1 m/s and slowing at 2.45
    // m/s^2 carries the body about 0.2 further, well inside the 0.6 the test allows.
    when(record, 1, 0, {cond(VERTICAL_SPEED, {GREATER}, {SETTLING_SPEED})}, {act(GO_TO_STATE, {2})});
    when(record, 1, 1, {}, {act(RUN_MOTION, {2})});
    when(record, 1, 1, {cond(HEIGHT_ABOVE_GROUND, {LESS, HOVER_HEIGHT})}, {act(GO_TO_STATE, {1})});
    when(record, 1, 1, {cond(VERTICAL_SPEED, {LESS}, {-SETTLING_SPEED})}, {act(GO_TO_STATE, {1})});
}

// Four thrusters under the hull's corners pushing up, on actions 1 (climb) and 2 (sink).
std::shared_ptr<CustomKranixRecord> hoverRecord() {
    auto record = robotRecord(BODY_MASS, BODY_MASS);
    const float length = RobotMotionTemplates::thrusters()[THRUSTER].length;
    // The four places mirror each other about the centre, so equal thrusts give no turning moment.
    // Half a length plus 0.05 down keeps each upturned part just below the hull: a length of 0.4
    // would give -0.25.
    for (float x : {-0.4f, 0.4f})
        for (float z : {-0.6f, 0.6f})
            dock(*record, DOWN,
                 thruster({x, -length * 0.5f - 0.05f, z}, THRUST_UP, {CLIMB, SINK, 0.0f, 0.0f}));
    hoverProgram(*record);
    return record;
}

class ThrusterFlightTest : public MotionRobotFixture {
protected:
    CustomKranix& fly(const std::shared_ptr<CustomKranixRecord>& record) {
        // Starting at 1, below the hover height, means that the program begins with a climb.
        CustomKranix& robot = build(record, {0.0f, 1.0f, 0.0f});
        watched.push_back(&robot);
        wake(robot);
        return robot;
    }
    float height(const CustomKranix& robot) const { return body(robot).position().y; }
};

TEST_F(ThrusterFlightTest, LiftThrustersPointUpAndPushTheMainBody) {
    CustomKranix& robot = build(hoverRecord(), {0.0f, 1.0f, 0.0f});
    frame();
    const auto jets = robot.gameObject().getComponentsInChildren<CustomKranixThrusterComponent>();
    ASSERT_EQ(jets.size(), 4u);
    for (const CustomKranixThrusterComponent* jet : jets) {
        EXPECT_GT(jet->thrustDirection->forward().y, 0.99f);
        // The force has to go to the main body, since that is what the thrusters must lift.
        EXPECT_EQ(jet->rgBodyToThrust.get(), robot.mainRgBody.get());
    }
}

TEST_F(ThrusterFlightTest, FourDownwardThrustersHover) {
    CustomKranix& robot = fly(hoverRecord());
    runFor(6.0f);
    // Both start beyond the wrong end of the expected range, so the first frame replaces them.
    float low = 100.0f, high = 0.0f;
    const Vector3 from = body(robot).position();
    for (int i = 0; i < 200; ++i) {
        frame();
        low = std::min(low, height(robot));
        high = std::max(high, height(robot));
    }
    EXPECT_GT(low, HOVER_HEIGHT - 0.6f);
    EXPECT_LT(high, HOVER_HEIGHT + 0.6f);
    // Measured from where the body was after settling, so drift during the first climb does not
    // count.
    EXPECT_LT(Utils::getHozDistance(body(robot).position(), from), 1.0f) << "drifted";
    EXPECT_GT(lowestUp, 0.95f) << "tilted";
}

TEST_F(ThrusterFlightTest, ARearThrusterAcceleratesTheHoveringRobot) {
    auto record = hoverRecord();
    dock(*record, BACK, thruster({0.0f, 0.0f, -0.35f}, Vector3::zero(), {0.0f, 0.0f, PUSH, 0.0f}));
    // A second function leaves the hover program running beside it. The lift thrusters have no
    // thrust on action 3, and the rear one has none on 1 or 2.
    when(*record, 2, 0, {}, {act(AIActionType::RUN_MOTION, {3})});
    CustomKranix& robot = fly(record);
    runFor(3.0f);
    float speed = 0.0f;
    for (int second = 0; second < 3; ++second) {
        runFor(1.0f);
        // Taken in the body's own frame, so a slow turn does not hide the forward speed.
        const float now = body(robot).inverseTransformDirection(robot.mainRgBody->velocity()).z;
        // A push of 40 on a mass of 20 should add about 2 m/s each second. Asking for more than 1
        // leaves room for losses: after 4 m/s, the next reading must be above 5.
        EXPECT_GT(now, speed + 1.0f) << "second " << second;
        speed = now;
    }
    EXPECT_GT(lowestUp, 0.9f) << "tilted";
}

} // namespace
} // namespace kx::test
