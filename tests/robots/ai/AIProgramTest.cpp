/*
 * Runs small AI programs on a fake robot and checks, tick by tick, what the interpreter asks of
 * it. A test writes statements into the robot's functions, sets what the robot perceives, calls
 * AIProcessing and then reads the recorded calls and the working fields. The plain tests cover
 * aiming, conditions, states, moves and forces; the wander tests follow one state machine kept in
 * the robot's fields; the last group feeds in malformed programs. A tick does not advance the fake
 * clock, so tests that depend on time set it themselves.
 */
#include "robots/ai/AIProgramInterpreter.h"
#include "tests/robots/ai/AITestPrograms.h"
#include "tests/robots/ai/FakeAIRobot.h"

#include "foundation/core/Utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace {

using aitest::act;
using aitest::addStatement;
using aitest::cond;
using A = AIActionType;
using C = AIConditionType;

// The interpreter is built from robot, so robot has to be declared before it: members are
// constructed in declaration order and destroyed in reverse.
class AIProgramTest : public testing::Test {
protected:
    // An index past the list throws instead of reading outside it. The pointer itself is not
    // checked, so this is for functions that are not null.
    CustomKranixAIFunction& fn(int i = 0) { return *robot.functions.at(static_cast<size_t>(i)); }
    void tick() { ai.AIProcessing(); }

    FakeAIRobot robot;
    AIProgramInterpreter ai{robot};
};

// Without an enemy the aim lies 100 units along forward from the position: (1, 0, 0) plus 100
// times (0, 0, 1) is (1, 0, 100). With an enemy it is firstTargetPoint, not position, hence a
// height of 2 where the enemy itself stands at 0.
TEST_F(AIProgramTest, AimsAheadWithoutEnemyAndAtItsTargetPointWithOne) {
    robot.pos = {1, 0, 0};
    tick();
    EXPECT_EQ(robot.fields.aiHitTarget, Vector3(1, 0, 100));
    EXPECT_EQ(robot.motionTarget, Vector3(1, 0, 100));
    EXPECT_EQ(robot.weaponTarget, Vector3(1, 0, 100));

    robot.enemy = AIEnemyView{.position = {0, 0, 5}, .firstTargetPoint = {0, 2, 5}};
    addStatement(fn(), 0, {}, {act(A::FIRE_WEAPON_GROUP, {1})});
    tick();
    EXPECT_EQ(robot.weaponTarget, Vector3(0, 2, 5));
    EXPECT_EQ(robot.firedAt, std::vector<Vector3>{Vector3(0, 2, 5)});
}

TEST_F(AIProgramTest, StatementWithoutConditionsRunsEveryTick) {
    addStatement(fn(), 0, {}, {act(A::RUN_MOTION, {4})});
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(robot.motionsRun, (std::vector<int>{4, 4, 4}));
}

TEST_F(AIProgramTest, ConditionsStopAtTheFirstFalseOne) {
    robot.obstacleAhead = AIRayHit{.distance = 1};
    const auto ray = cond(C::RAY_HIT_AHEAD, {5, 0, 0});
    addStatement(fn(), 0, {cond(C::NEVER), ray}, {act(A::RUN_MOTION, {1})});
    tick();
    EXPECT_TRUE(robot.rays.empty());
    EXPECT_TRUE(robot.motionsRun.empty());

    // Without actions the conditions are still tested.
    addStatement(fn(), 0, {ray, cond(C::NEVER), ray}, {});
    // The second ray sits behind NEVER and is not cast, so the tick counts one ray. The earlier
    // statement has NEVER in front and still adds none.
    tick();
    EXPECT_EQ(robot.rays.size(), 1u);
}

TEST_F(AIProgramTest, StateChangeShowsFromTheNextTick) {
    // GO_TO_STATE counts states from 1 while addStatement and getState count from 0, so parameter
    // 2 leads to index 1.
    addStatement(fn(), 0, {}, {act(A::GO_TO_STATE, {2})});
    addStatement(fn(), 0, {}, {act(A::RUN_MOTION, {1})}); // still the old state's
    addStatement(fn(), 1, {}, {act(A::RUN_MOTION, {2})});
    tick();
    EXPECT_EQ(fn().getState(), 1);
    EXPECT_EQ(robot.motionsRun, std::vector<int>{1});
    robot.clearCalls();
    tick();
    EXPECT_EQ(robot.motionsRun, std::vector<int>{2});
}

TEST_F(AIProgramTest, TimeInStateCountsFromTheStateChange) {
    fn().init(robot.now);
    addStatement(fn(), 0, {cond(C::TIME_IN_STATE, {1}, {2.0f})}, {act(A::GO_TO_STATE, {2})});
    addStatement(fn(), 1, {cond(C::TIME_IN_STATE, {1, 1})}, {act(A::RUN_MOTION, {3})});
    for (robot.now = 0.0f; robot.now < 1.9f; robot.now += 0.5f)
        tick();
    EXPECT_EQ(fn().getState(), 0);
    robot.now = 2.1f;
    tick();
    EXPECT_EQ(fn().getState(), 1);
    EXPECT_EQ(fn().TimeEnteredState(), 2.1f);
    robot.now = 3.0f;
    tick();
    EXPECT_TRUE(robot.motionsRun.empty());
    robot.now = 3.2f;
    tick();
    EXPECT_EQ(robot.motionsRun, std::vector<int>{3});
}

// A program may ask for its own state on each tick. If that stamped a new entry time, a
// TIME_IN_STATE condition there would keep starting over.
TEST_F(AIProgramTest, GoingToTheCurrentStateKeepsItsEntryTime) {
    fn().init(1.0f);
    robot.now = 4.0f;
    addStatement(fn(), 0, {}, {act(A::GO_TO_STATE, {1})});
    tick();
    EXPECT_EQ(fn().TimeEnteredState(), 1.0f);
}

// Moves are requests that the tick collects: functions 0 and 4 both ask, yet the robot gets a
// single call, with the later destination.
TEST_F(AIProgramTest, FunctionsRunInOrderAndTheLastMoveWins) {
    addStatement(fn(0), 0, {}, {act(A::MOVE_TO_POINT, {}, {1, 0, 0})});
    addStatement(fn(4), 0, {}, {act(A::RETURN_TO_START)});
    robot.start = {7, 0, 7};
    tick();
    ASSERT_EQ(robot.moves.size(), 1u);
    EXPECT_EQ(robot.moves[0].destination, Vector3(7, 0, 7));
    EXPECT_TRUE(robot.moves[0].pathFinding);
    EXPECT_EQ(robot.stops, 0);
}

// The first tick moves and does not stop. The two ticks without an enemy make no request, and each
// sends its own stop, even though the robot was already told to stop.
TEST_F(AIProgramTest, NoMoveRequestStopsTheRobotEveryTick) {
    addStatement(fn(), 0, {cond(C::ENEMY_VISIBLE)}, {act(A::MOVE_TO_ENEMY)});
    robot.enemy = AIEnemyView{.pointCanStandOn = {0, 0, 9}};
    tick();
    EXPECT_EQ(robot.stops, 0);
    robot.enemy.reset();
    tick();
    tick();
    EXPECT_EQ(robot.stops, 2);
    EXPECT_EQ(robot.moves.size(), 1u);
    EXPECT_FALSE(robot.fields.performMove);
}

// The first integer picks the axis, 0 for forwards and 1 for upwards, and the second is the
// amount. Two forward pushes of 5 give 10. On the second tick upwards is again 2, not 4, because
// the sums restart from zero.
TEST_F(AIProgramTest, ForcesAddUpWithinATickAndClearAtTheNext) {
    addStatement(fn(0), 0, {}, {act(A::ADD_AI_FORCE, {0, 5}), act(A::ADD_AI_FORCE, {0, 5})});
    addStatement(fn(1), 0, {cond(C::NEVER)}, {}); // keeps the statement list of another function
    addStatement(fn(2), 0, {}, {act(A::ADD_AI_FORCE, {1, 2})});
    tick();
    EXPECT_EQ(robot.fields.AIForwardsForce, 10.0f);
    EXPECT_EQ(robot.fields.AIUpwardsForce, 2.0f);
    fn(0).states[0]->logicStatements.clear();
    tick();
    EXPECT_EQ(robot.fields.AIForwardsForce, 0.0f);
    EXPECT_EQ(robot.fields.AIUpwardsForce, 2.0f);
}

// An order from outside takes the place of the program: motion 1 runs instead of the program's 7,
// and the leftover forward force of 3 is cleared. At z 9.4 the goal is 0.6 away and the order
// stands; at 9.6 it is 0.4 and the order ends. The height difference of 5 would keep it open if it
// counted.
TEST_F(AIProgramTest, AMoveOrderRestsTheFunctionsUntilWithinHalfAUnit) {
    addStatement(fn(), 0, {}, {act(A::ADD_AI_FORCE, {0, 5}), act(A::RUN_MOTION, {7})});
    robot.fields.AIForwardsForce = 3.0f;
    robot.fields.commandedToMove = true;
    robot.fields.commandedMoveDestination = {0, 0, 10};
    robot.pos = {0, 5, 9.4f};
    tick();
    EXPECT_EQ(robot.fields.AIForwardsForce, 0.0f);
    EXPECT_EQ(robot.motionsRun, std::vector<int>{1});
    ASSERT_EQ(robot.moves.size(), 1u);
    EXPECT_EQ(robot.moves[0].destination, Vector3(0, 0, 10));
    EXPECT_TRUE(robot.moves[0].pathFinding);
    EXPECT_TRUE(robot.fields.commandedToMove);
    EXPECT_EQ(robot.stops, 0);

    robot.pos = {0, 5, 9.6f}; // height does not count
    robot.clearCalls();
    tick();
    EXPECT_FALSE(robot.fields.commandedToMove);
    EXPECT_EQ(robot.motionsRun, std::vector<int>{1}); // that tick still belongs to the order

    robot.clearCalls();
    tick();
    EXPECT_EQ(robot.motionsRun, std::vector<int>{7});
    EXPECT_EQ(robot.fields.AIForwardsForce, 5.0f);
}

// The sixth function holds a valid motion, so its absence from the list comes from its position
// alone.
TEST_F(AIProgramTest, OnlyTheFirstFiveFunctionsRun) {
    robot.functions.push_back(std::make_shared<CustomKranixAIFunction>());
    addStatement(*robot.functions[5], 0, {}, {act(A::RUN_MOTION, {6})});
    addStatement(fn(4), 0, {}, {act(A::RUN_MOTION, {5})});
    tick();
    EXPECT_EQ(robot.motionsRun, std::vector<int>{5});
}

// The wander program: motion 2 on the way, waits of 1 to 2 s, walks of 5 to 6.
class AIWanderTest : public AIProgramTest {
protected:
    void SetUp() override {
        addStatement(fn(), 0, {}, {act(A::WANDER, {2}, {1, 2, 5, 6})});
        // A quarter second is exact in binary, so repeated sums have no rounding error and the
        // tests can expect exact tick counts. The patrol height of 3 differs from the floor at 1
        // to show whether a target was put on the ground.
        robot.dt = 0.25f;
        robot.patrolPos = {10, 3, 10};
        robot.floorY = 1.0f;
    }
    // Ticks until the machine leaves its state; how many it took.
    int tickUntilStateChanges(int limit = 1000) {
        // The limit makes a stuck machine end in -1 instead of an endless loop. At 0.25 s a tick,
        // 1000 ticks are 250 s, well beyond the longest wait and the 30 s walk limit.
        const int from = robot.fields.action15State;
        for (int i = 1; i <= limit; ++i) {
            tick();
            if (robot.fields.action15State != from)
                return i;
        }
        return -1;
    }
};

// Follows one full round: state 0 picks a wait, state 1 counts it down and picks the target, state
// 2 walks, and arrival leads back to 0.
TEST_F(AIWanderTest, WaitsThenPicksAPointOnTheGroundThenWalksToIt) {
    tick();
    EXPECT_EQ(robot.fields.action15State, 1);
    const float wait = robot.fields.action15TimeInState;
    EXPECT_GE(wait, 1.0f);
    EXPECT_LE(wait, 2.0f);
    EXPECT_FALSE(robot.fields.performMove);
    EXPECT_TRUE(robot.motionsRun.empty());

    // Waiting counts down by the frame time, and ends once below zero.
    const int ticks = tickUntilStateChanges();
    // A wait of 1.6 s has 0.1 left after 6 ticks and ends on the 7th. A wait of exactly 1.5 s is
    // at zero after 6 ticks, which is not below zero, so it also takes 7.
    EXPECT_EQ(ticks, static_cast<int>(wait / robot.dt) + 1);
    EXPECT_EQ(robot.fields.action15State, 2);
    EXPECT_EQ(robot.fields.action15TimeInState, 0.0f);
    const Vector3 target = robot.fields.action15TargetPos;
    EXPECT_EQ(target.y, 1.0f); // put on the ground
    // The walk is measured from the patrol position, not from the robot, and runs along the patrol
    // direction as it stands after the target was picked. The small tolerance absorbs float
    // rounding.
    const float walk = Utils::getHozDistance(target, robot.patrolPos);
    EXPECT_GE(walk, 5.0f - 1e-4f);
    EXPECT_LE(walk, 6.0f + 1e-4f);
    EXPECT_NEAR(
        Vector3::distance(Utils::convToHoz(target - robot.patrolPos).normalized(), robot.patrolDirForward()),
        0.0f, 1e-4f);

    robot.clearCalls();
    tick();
    EXPECT_EQ(robot.motionsRun, std::vector<int>{2});
    ASSERT_EQ(robot.moves.size(), 1u);
    EXPECT_EQ(robot.moves[0].destination, target);
    EXPECT_TRUE(robot.moves[0].pathFinding);
    // The same field has two meanings: in state 1 it is the wait still left, in state 2 the time
    // walked so far, which is why it was zeroed on the change.
    EXPECT_EQ(robot.fields.action15TimeInState, 0.25f);

    // Arrived: the agent is put three ahead of the ground point and the machine starts over.
    robot.ground = target + Vector3(0.5f, 0, 0);
    robot.clearCalls();
    tick();
    // Only the ground point was moved, not pos, so arrival is judged by pointCanStandOn. Half a
    // unit away is close enough.
    EXPECT_EQ(robot.fields.action15State, 0);
    EXPECT_EQ(robot.warps, std::vector<Vector3>{robot.ground + robot.forward * 3.0f});
}

TEST_F(AIWanderTest, GivesUpAfterThirtySeconds) {
    // The first call goes from picking the wait to waiting, the second from waiting to walking.
    tickUntilStateChanges();
    tickUntilStateChanges();
    ASSERT_EQ(robot.fields.action15State, 2);
    robot.ground = {-100, 0, -100};          // never gets there
    EXPECT_EQ(tickUntilStateChanges(), 121); // 120 x 0.25 is 30, not above it
    // Giving up ends like arriving, with one warp of the agent.
    EXPECT_EQ(robot.warps.size(), 1u);
}

TEST_F(AIWanderTest, KeepsTheTargetInTheAirWithoutGround) {
    robot.floorY.reset();
    tickUntilStateChanges();
    tickUntilStateChanges();
    // With no floor the downward ray finds nothing, and the target keeps the patrol position's
    // height.
    EXPECT_EQ(robot.fields.action15TargetPos.y, 3.0f);
}

// The machine's state belongs to the robot, not to the action, so two wander actions in one tick
// advance it twice. A wait of at most 2 s has already lost 0.25 s when the tick ends.
TEST_F(AIWanderTest, OneMachineServesEveryWanderAction) {
    addStatement(fn(1), 0, {}, {act(A::WANDER, {2}, {1, 2, 5, 6})});
    tick(); // the first picks the wait, the second starts counting it down
    EXPECT_EQ(robot.fields.action15State, 1);
    EXPECT_LT(robot.fields.action15TimeInState, 2.0f - 0.25f + 1e-6f);
}

TEST_F(AIWanderTest, MotionOutsideItsRangeStillWalks) {
    // Motions go from 1 to 10. A number outside that costs the wander only its motion; the move
    // request is still made. RUN_MOTION rejects 11 as well.
    fn().states[0]->logicStatements[0]->actions[0]->intParams[0] = 11;
    tickUntilStateChanges();
    tickUntilStateChanges();
    robot.clearCalls();
    tick();
    EXPECT_TRUE(robot.motionsRun.empty());
    EXPECT_EQ(robot.moves.size(), 1u);
}

TEST_F(AIWanderTest, SameSeedSameWalk) {
    // Forty ticks are 10 s, longer than the longest wait and shorter than the 30 s limit, so both
    // robots are compared in mid-walk with a target already drawn.
    for (int i = 0; i < 40; ++i)
        tick();
    FakeAIRobot twin;
    // The twin shares the function objects but has its own fields and its own generator, started
    // from the same default seed. Sharing works because wandering keeps its progress in the
    // fields.
    twin.functions = robot.functions;
    twin.dt = robot.dt;
    twin.patrolPos = robot.patrolPos;
    twin.floorY = robot.floorY;
    AIProgramInterpreter twinAI(twin);
    for (int i = 0; i < 40; ++i)
        twinAI.AIProcessing();
    EXPECT_EQ(twin.fields.action15TargetPos, robot.fields.action15TargetPos);
    EXPECT_EQ(twin.fields.action15TimeInState, robot.fields.action15TimeInState);
}

// A state number the machine does not have is left as it is, not reset to 0, and no move is
// requested.
TEST_F(AIWanderTest, UnknownMachineStateDoesNothing) {
    robot.fields.action15State = 7;
    tick();
    EXPECT_EQ(robot.fields.action15State, 7);
    EXPECT_FALSE(robot.fields.performMove);
}

// Programs a file or the editor could hold that must change nothing: each guards or is an action
// that a robot ready for everything would otherwise obey.
struct BadProgram {
    // Also becomes the gtest case name, so it must be unique and made of letters and digits.
    std::string name;
    // Called on a robot that is already set up, so it may also replace or remove the functions.
    std::function<void(FakeAIRobot&)> write;
};

// gtest names the case instead of dumping its bytes.
void PrintTo(const BadProgram& c, std::ostream* os) {
    *os << c.name;
}

void oneAction(FakeAIRobot& r, std::shared_ptr<CustomKranixAIAction> a) {
    addStatement(*r.functions[0], 0, {}, {std::move(a)});
}

std::function<void(FakeAIRobot&)> action(AIActionType type, std::vector<int32_t> ints,
                                         std::vector<float> floats = {}) {
    // Captures copies, since the parameters are gone by the time the test calls the lambda.
    return [=](FakeAIRobot& r) { oneAction(r, act(type, ints, floats)); };
}

// A motion guarded by the condition: it must not run.
std::function<void(FakeAIRobot&)> guard(std::shared_ptr<CustomKranixAICondition> c) {
    // Motion 1 is valid and would run if the condition held, so an empty motion list shows that
    // the condition was false.
    return [c](FakeAIRobot& r) { addStatement(*r.functions[0], 0, {c}, {act(A::RUN_MOTION, {1})}); };
}

std::vector<BadProgram> badPrograms() {
    // The rows use types outside the known ones, numbers outside their range, lists too short for
    // a needed parameter, and null or absent objects. The INT32_MIN rows matter for numbers
    // counted from 1: subtracting one before the range check would overflow.
    return {
        {"UnknownAction16", action(static_cast<A>(16), {1, 1}, {1, 1, 1, 1})},
        {"UnknownActionNegative", action(static_cast<A>(-1), {1, 1}, {1, 1, 1, 1})},
        {"UnknownActionMax", action(static_cast<A>(INT32_MAX), {1, 1}, {1, 1, 1, 1})},
        {"GoToStateEleven", action(A::GO_TO_STATE, {11})},
        {"GoToStateZero", action(A::GO_TO_STATE, {0})},
        {"GoToStateMin", action(A::GO_TO_STATE, {INT32_MIN})},
        {"GoToStateMax", action(A::GO_TO_STATE, {INT32_MAX})},
        {"GoToNoState", action(A::GO_TO_STATE, {}, {3})},
        {"RunMotionEleven", action(A::RUN_MOTION, {11})},
        {"RunMotionMin", action(A::RUN_MOTION, {INT32_MIN})},
        {"RunNoMotion", action(A::RUN_MOTION, {})},
        {"TransformSlotSix", action(A::TRANSFORM, {6})},
        {"TransformNoSlot", action(A::TRANSFORM, {})},
        {"DetransformSlotMinusTwo", action(A::DETRANSFORM, {-2})},
        {"DetransformNoSlot", action(A::DETRANSFORM, {})},
        {"FireSlotSix", action(A::FIRE_WEAPON_GROUP, {6})},
        {"FireNoSlot", action(A::FIRE_WEAPON_GROUP, {})},
        {"BalancingTwo", action(A::SET_BALANCING, {2})},
        {"BalancingNone", action(A::SET_BALANCING, {})},
        {"PostureMinusOne", action(A::SET_BALANCING_STATE, {-1})},
        {"PostureNone", action(A::SET_BALANCING_STATE, {})},
        {"TurnLeftNoRate", action(A::TURN_LEFT, {})},
        {"TurnRightNoRate", action(A::TURN_RIGHT, {})},
        {"MoveToTwoCoordinates", action(A::MOVE_TO_POINT, {}, {1, 2})},
        {"ForceWithoutAmount", action(A::ADD_AI_FORCE, {0})},
        {"ForceAxisFive", action(A::ADD_AI_FORCE, {5, 5})},
        {"WanderThreeFloats", action(A::WANDER, {1}, {1, 2, 3})},
        {"WanderNoMotion", action(A::WANDER, {}, {1, 2, 3, 4})},
        {"NullAction", [](FakeAIRobot& r) { oneAction(r, nullptr); }},
        {"NullStatement",
         [](FakeAIRobot& r) { r.functions[0]->states[0]->logicStatements.push_back(nullptr); }},
        {"NullCondition", guard(nullptr)},
        {"UnknownCondition", guard(cond(static_cast<C>(27)))},
        {"NegativeCondition", guard(cond(static_cast<C>(-5), {1, 1, 1}))},
        {"SelectorTwo", guard(cond(C::HEALTH_PERCENT, {2, 50}))},
        {"CountWithoutRadius", guard(cond(C::FRIEND_COUNT, {1, -1}))},
        {"OutOfAmmoWithoutSlot", guard(cond(C::WEAPON_GROUP_OUT_OF_AMMO))},
        {"NotGrabbingWithoutSlot", guard(cond(C::WEAPON_GROUP_NOT_GRABBING))},
        {"DestroyedWithoutMotion", guard(cond(C::MOTION_PARTS_DESTROYED))},
        {"RandomWithoutPercent", guard(cond(C::RANDOM_PERCENT))},
        {"TimeWithoutSeconds", guard(cond(C::TIME_IN_STATE, {1}))},
        {"NullFunctions", [](FakeAIRobot& r) { r.functions.assign(5, nullptr); }},
        {"NoFunctions", [](FakeAIRobot& r) { r.functions.clear(); }},
        {"NoStates", [](FakeAIRobot& r) { r.functions[0]->states.clear(); }},
        {"NullState", [](FakeAIRobot& r) { r.functions[0]->states[0] = nullptr; }},
    };
}

class AIBadProgramTest : public testing::TestWithParam<BadProgram> {};

TEST_P(AIBadProgramTest, DoesNothing) {
    FakeAIRobot robot;
    robot.enemy = AIEnemyView{.position = {0, 0, 5}};
    robot.teamMates = {{1, 0, 0}};
    robot.transformable.fill(true);
    robot.detransformable.fill(true);
    robot.motionAlive.fill(false);
    robot.now = 3.0f;
    // Has to come before the program is written, because some rows set functions to null and this
    // loop dereferences each one.
    for (auto& f : robot.functions)
        f->init(1.0f);
    GetParam().write(robot);
    AIProgramInterpreter ai(robot);
    // Two ticks, so that something left behind by the first would show in the second.
    ai.AIProcessing();
    ai.AIProcessing();

    EXPECT_TRUE(robot.motionsRun.empty());
    EXPECT_TRUE(robot.slotsFired.empty());
    EXPECT_TRUE(robot.slotsTransformed.empty());
    EXPECT_TRUE(robot.slotsDetransformed.empty());
    EXPECT_TRUE(robot.torques.empty());
    EXPECT_TRUE(robot.postures.empty());
    // Tests that the optional is empty: a call that switched balancing off would fail here too.
    EXPECT_FALSE(robot.balancing);
    EXPECT_TRUE(robot.moves.empty());
    // With no move requested, each tick sends one stop, the one order a bad program still leads
    // to.
    EXPECT_EQ(robot.stops, 2);
    EXPECT_EQ(robot.fields.AIForwardsForce, 0.0f);
    EXPECT_EQ(robot.fields.AIUpwardsForce, 0.0f);
    EXPECT_EQ(robot.fields.AIRightForce, 0.0f);
    EXPECT_EQ(robot.fields.action15State, 0);
    for (const auto& f : robot.functions)
        if (f) {
            EXPECT_EQ(f->getState(), 0);
            // The clock reads 3, so an accepted state change would have replaced the 1 given to
            // init.
            EXPECT_EQ(f->TimeEnteredState(), 1.0f);
        }
}

INSTANTIATE_TEST_SUITE_P(Programs, AIBadProgramTest, testing::ValuesIn(badPrograms()),
                         [](const auto& test) { return test.param.name; });

} // namespace
} // namespace kx
