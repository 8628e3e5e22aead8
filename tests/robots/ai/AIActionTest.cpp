/*
 * Runs AI actions one at a time against a fake robot and checks the exact effect of each, or that
 * there was none. A case goes through three stages: its setup prepares the robot, the interpreter
 * executes the action on the robot's first function, and its check reads what the robot recorded.
 * The small factories above the table build these setups and checks. Refused parameters and
 * missing enemies share one check, didNothing.
 */
#include "robots/ai/AIProgramInterpreter.h"
#include "tests/robots/ai/AITestPrograms.h"
#include "tests/robots/ai/FakeAIRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace {

using aitest::act;
using A = AIActionType;
using Setup = std::function<void(FakeAIRobot&)>;
using Check = std::function<void(const FakeAIRobot&)>;

// `ints` and `floats` are the action's parameters. The check gets the robot as const, so it can
// only look at what the action left behind.
struct ActionCase {
    std::string name;
    AIActionType type;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    Setup setup;
    Check check;
};

// gtest names the case instead of dumping its bytes.
void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

const Setup nothing = [](FakeAIRobot&) {};
// The three points differ in height alone, so the y of a move's destination shows which of them
// was used: -1 is the ground point.
const Setup enemyAt34 = [](FakeAIRobot& r) {
    r.enemy =
        AIEnemyView{.position = {3, 0, 4}, .firstTargetPoint = {3, 1, 4}, .pointCanStandOn = {3, -1, 4}};
};

// The action touched nothing: no call on the robot, no move request, no force, same state.
void didNothing(const FakeAIRobot& r) {
    EXPECT_TRUE(r.calledNothing());
    EXPECT_FALSE(r.fields.performMove);
    EXPECT_EQ(r.fields.AIForwardsForce, 0.0f);
    EXPECT_EQ(r.fields.AIUpwardsForce, 0.0f);
    EXPECT_EQ(r.fields.AIRightForce, 0.0f);
    // A function starts in state 0, so an unchanged index shows that a jump was refused.
    EXPECT_EQ(r.functions[0]->getState(), 0);
}

// `state` is the zero-based index, one less than the action's parameter. The entry time must equal
// the robot's clock, so entering a state also has to restart its timer.
Check stateIs(int state) {
    return [state](const FakeAIRobot& r) {
        EXPECT_EQ(r.functions[0]->getState(), state);
        EXPECT_EQ(r.functions[0]->TimeEnteredState(), r.now);
    };
}

// The member pointer picks which of the robot's recorded lists to compare. The whole list is
// compared, so a repeated call or an extra entry fails too. Both arguments are captured by value
// because the check runs long after this function returns.
template <class T>
Check listIs(std::vector<T> FakeAIRobot::*list, std::vector<T> expected) {
    return [list, expected](const FakeAIRobot& r) { EXPECT_EQ(r.*list, expected); };
}

// The action only leaves a request in `fields`: a destination and whether to use path finding.
// Carrying it out belongs to the tick.
Check movesTo(Vector3 destination, bool pathFinding) {
    return [=](const FakeAIRobot& r) {
        EXPECT_TRUE(r.fields.performMove);
        EXPECT_EQ(r.fields.moveDestination, destination);
        EXPECT_EQ(r.fields.movePathFinding, pathFinding);
        EXPECT_TRUE(r.moves.empty()); // the tick moves once, after all functions
    };
}

// All three axes are compared, so a force that lands on the wrong axis as well as the right one is
// caught.
Check forces(float forwards, float upwards, float right) {
    return [=](const FakeAIRobot& r) {
        EXPECT_EQ(r.fields.AIForwardsForce, forwards);
        EXPECT_EQ(r.fields.AIUpwardsForce, upwards);
        EXPECT_EQ(r.fields.AIRightForce, right);
    };
}

// Expects exactly one torque, purely about the vertical axis. Negative y turns left and positive y
// turns right.
Check torque(float y) {
    return listIs(&FakeAIRobot::torques, {Vector3(0, y, 0)});
}

Check balancingIs(bool on) {
    return [on](const FakeAIRobot& r) { EXPECT_EQ(r.balancing, on); };
}

// Sets how fast the robot already turns, negative to the left. A turn action pushes only while the
// robot turns slower than its parameter: 30 degrees a second is about 0.524 radians, so at 0.5 it
// still pushes and at 0.6 it does not. Turning the opposite way, even at 2.0, counts as slower.
Setup yawRate(float radiansPerSecond) {
    return [radiansPerSecond](FakeAIRobot& r) { r.yaw = radiansPerSecond; };
}

// Parameters that name states, motions and slots count from 1. State 3 becomes index 2 and state
// 10 becomes index 9, while 0, 11 and -4 are refused. Motion 11, fired slot 0 and slot 6 for
// transforming do nothing as well.
std::vector<ActionCase> actionCases() {
    const Setup clockAt5 = [](FakeAIRobot& r) { r.now = 5.0f; };
    // The arrays are indexed by the slot number itself. Only slot 2 is ready, so the cases with
    // slots 3 and 1 show that the robot's answer is respected.
    const Setup slot2Ready = [](FakeAIRobot& r) {
        r.transformable[2] = true;
        r.detransformable[2] = true;
    };
    const Setup aimed = [](FakeAIRobot& r) { r.fields.aiHitTarget = {9, 8, 7}; };
    // The robot stands at height 2 above a floor at 0, so the destination's height tells whether
    // the floor was looked up.
    const Setup floorAt0 = [](FakeAIRobot& r) {
        enemyAt34(r);
        r.pos = {0, 2, 0};
        r.floorY = 0.0f;
    };
    return {
        {"GoToState", A::GO_TO_STATE, {3}, {}, clockAt5, stateIs(2)},
        {"GoToLastState", A::GO_TO_STATE, {10}, {}, clockAt5, stateIs(9)},
        {"GoToStateEleven", A::GO_TO_STATE, {11}, {}, clockAt5, didNothing},
        {"GoToStateZero", A::GO_TO_STATE, {0}, {}, clockAt5, didNothing},
        {"GoToNegativeState", A::GO_TO_STATE, {-4}, {}, clockAt5, didNothing},

        {"RunMotionTen", A::RUN_MOTION, {10}, {}, nothing, listIs(&FakeAIRobot::motionsRun, {10})},
        {"RunMotionEleven", A::RUN_MOTION, {11}, {}, nothing, didNothing},
        {"RunMotionZero", A::RUN_MOTION, {0}, {}, nothing, didNothing},

        {"TransformReadySlot",
         A::TRANSFORM,
         {2},
         {},
         slot2Ready,
         listIs(&FakeAIRobot::slotsTransformed, {2})},
        {"TransformBarredSlot", A::TRANSFORM, {3}, {}, slot2Ready, didNothing},
        {"TransformSlotSix",
         A::TRANSFORM,
         {6},
         {},
         [](FakeAIRobot& r) { r.transformable.fill(true); },
         didNothing},
        {"DetransformReadySlot",
         A::DETRANSFORM,
         {2},
         {},
         slot2Ready,
         listIs(&FakeAIRobot::slotsDetransformed, {2})},
        {"DetransformBarredSlot", A::DETRANSFORM, {1}, {}, slot2Ready, didNothing},
        {"DetransformSlotZero",
         A::DETRANSFORM,
         {0},
         {},
         [](FakeAIRobot& r) { r.detransformable.fill(true); },
         didNothing},

        {"BalancingOff", A::SET_BALANCING, {0}, {}, nothing, balancingIs(false)},
        {"BalancingOn", A::SET_BALANCING, {1}, {}, nothing, balancingIs(true)},
        {"BalancingTwo", A::SET_BALANCING, {2}, {}, nothing, didNothing},
        {"PostureUpright", A::SET_BALANCING_STATE, {0}, {}, nothing, listIs(&FakeAIRobot::postures, {0})},
        {"PostureBelly", A::SET_BALANCING_STATE, {1}, {}, nothing, listIs(&FakeAIRobot::postures, {1})},
        {"PostureBack", A::SET_BALANCING_STATE, {2}, {}, nothing, listIs(&FakeAIRobot::postures, {2})},
        {"PostureThree", A::SET_BALANCING_STATE, {3}, {}, nothing, didNothing},

        {"FireSlotFiveAtAim",
         A::FIRE_WEAPON_GROUP,
         {5},
         {},
         aimed,
         [](const FakeAIRobot& r) {
             // The weapon has to be fired at the robot's stored aim target, so both the slot and
             // the point are checked.
             EXPECT_EQ(r.slotsFired, std::vector<int>{5});
             EXPECT_EQ(r.firedAt, std::vector<Vector3>{Vector3(9, 8, 7)});
         }},
        {"FireSlotZero", A::FIRE_WEAPON_GROUP, {0}, {}, aimed, didNothing},

        {"MoveToEnemyGround", A::MOVE_TO_ENEMY, {}, {}, enemyAt34, movesTo({3, -1, 4}, false)},
        {"MoveToNoEnemy", A::MOVE_TO_ENEMY, {}, {}, nothing, didNothing},
        {"MoveToEnemyPathFinding",
         A::MOVE_TO_ENEMY_PATHFINDING,
         {},
         {},
         enemyAt34,
         movesTo({3, -1, 4}, true)},
        {"MoveToNoEnemyPathFinding", A::MOVE_TO_ENEMY_PATHFINDING, {}, {}, nothing, didNothing},
        {"MoveAwayToGroundBehind", A::MOVE_AWAY_FROM_ENEMY, {}, {}, floorAt0, movesTo({-3, 0, -4}, false)},
        {"MoveAwayWithoutGround",
         A::MOVE_AWAY_FROM_ENEMY,
         {},
         {},
         [](FakeAIRobot& r) {
             // No floor is set here, so the destination keeps the robot's own height. The offset
             // to the enemy is (3, 4) on the ground plane; mirrored, it gives (-3, 2, -4).
             enemyAt34(r);
             r.pos = {0, 2, 0};
         },
         movesTo({-3, 2, -4}, false)},
        {"MoveAwayFromNoEnemy", A::MOVE_AWAY_FROM_ENEMY, {}, {}, nothing, didNothing},
        {"MoveToPoint", A::MOVE_TO_POINT, {}, {1, 2, 3}, nothing, movesTo({1, 2, 3}, true)},
        {"ReturnToStart",
         A::RETURN_TO_START,
         {},
         {},
         [](FakeAIRobot& r) {
             // The start differs from the other points in the table, and the move back to it uses
             // path finding.
             r.start = {5, 0, 5};
         },
         movesTo({5, 0, 5}, true)},

        {"TurnLeftWhileSlower", A::TURN_LEFT, {30}, {}, yawRate(-0.5f), torque(-1000)},
        {"TurnLeftNotPastRate", A::TURN_LEFT, {30}, {}, yawRate(-0.6f), didNothing},
        {"TurnLeftWhileTurningRight", A::TURN_LEFT, {30}, {}, yawRate(2.0f), torque(-1000)},
        {"TurnRightWhileSlower", A::TURN_RIGHT, {30}, {}, yawRate(0.5f), torque(1000)},
        {"TurnRightNotPastRate", A::TURN_RIGHT, {30}, {}, yawRate(0.6f), didNothing},

        {"ForceForwards", A::ADD_AI_FORCE, {0, 7}, {}, nothing, forces(7, 0, 0)},
        {"ForceUpwards", A::ADD_AI_FORCE, {1, 7}, {}, nothing, forces(0, 7, 0)},
        {"ForceRight", A::ADD_AI_FORCE, {2, -3}, {}, nothing, forces(0, 0, -3)},
        {"ForceOtherAxis", A::ADD_AI_FORCE, {3, 7}, {}, nothing, didNothing},
    };
}

class AIActionTest : public testing::TestWithParam<ActionCase> {};

// The robot is new for each case, so nothing recorded by one case can leak into another.
TEST_P(AIActionTest, DoesWhatItsTypeSays) {
    const ActionCase& c = GetParam();
    FakeAIRobot robot;
    // The setup runs before the interpreter is built and the action executed, so both see the
    // finished robot.
    c.setup(robot);
    AIProgramInterpreter ai(robot);
    ai.executeAction(*act(c.type, c.ints, c.floats), *robot.functions[0]);
    c.check(robot);
}

// The case name becomes part of the test name, so a new case needs a unique name made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, AIActionTest, testing::ValuesIn(actionCases()),
                         [](const auto& test) { return test.param.name; });

} // namespace
} // namespace kx
