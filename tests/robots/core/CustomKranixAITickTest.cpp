/*
 * Runs small AI programs on a real robot and checks what they change on it: forces, aim point,
 * weapons, posture, motions and path. The fixture gives the robot a set of empty functions and an
 * enemy detector; a test then adds statements to a function and lets the robot think, either
 * through frame() or by calling AIProcessing() itself. The condition tests are table driven: a
 * scene function arranges the robot and its surroundings, then holds() turns the condition's
 * answer into a force that can be read back. The scene has to come before holds(), whose frame
 * registers the units it made.
 */
#include "tests/robots/core/RobotTestKit.h"

#include "robots/ai/AIActionType.h"
#include "robots/ai/AIConditionType.h"
#include "tests/robots/ai/AITestPrograms.h"
#include "tests/support/UnitTestKit.h"
#include "units/perception/EnemyDetector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kx::test {
namespace {

using aitest::act;
using aitest::addStatement;
using aitest::cond;
using A = AIActionType;
using C = AIConditionType;

// The real robot running its own program: what the AI reads and does goes through its adapter.
class RobotAITickTest : public RobotOnNavMeshFixture {
protected:
    void SetUp() override {
        RobotOnNavMeshFixture::SetUp();
        // Starts from empty functions so that only statements added by a test can act. Both
        // function 0, which program() hands out, and function 1, which holds() replaces, must
        // exist, so AI_FUNCTION_COUNT has to be at least two.
        robot.aiFunctions.clear();
        for (int i = 0; i < CustomKranix::AI_FUNCTION_COUNT; ++i)
            robot.aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
        robot.enemyDetector = Handle<EnemyDetector>(robot.gameObject().addComponent<EnemyDetector>());
        // The detector is added by hand, so its owner is set by hand too. Scenes later write seen
        // enemies into it through robot.enemyDetector.
        robot.enemyDetector->myUnit = Handle<Bot>(robot);
    }

    // The reference points into the object held by slot 0, so it must not be kept across a
    // replacement of aiFunctions[0].
    CustomKranixAIFunction& program() { return *robot.aiFunctions[0]; }
    // Whether the condition holds in the robot's tick after the next frame (which registers the
    // scene's new units).
    bool holds(std::shared_ptr<CustomKranixAICondition> condition) {
        frame();
        // Function 1 is replaced after the frame, so the statement can act only in the
        // AIProcessing() call below. In ADD_AI_FORCE the first number picks the direction (0
        // forwards, 1 upwards) and the second the amount, so {1, 1} leaves AIUpwardsForce at 1
        // when the condition passes.
        robot.aiFunctions[1] = std::make_shared<CustomKranixAIFunction>();
        addStatement(*robot.aiFunctions[1], 0, {std::move(condition)}, {act(A::ADD_AI_FORCE, {1, 1})});
        robot.AIProcessing();
        return robot.AIUpwardsForce == 1.0f;
    }
};

TEST_F(RobotAITickTest, MoveOrderRestsTheFunctionsUntilTheRobotIsWithinHalfAUnit) {
    auto& walker = addRobotPart<TestMotionPart>(robot.gameObject(), "walker");
    walker.action1 = 1;
    robot.motion1Components.emplace_back(walker);
    // An unconditional push of 10, so a forward force of 0 later on means that the functions did
    // not run in that tick.
    addStatement(program(), 0, {}, {act(A::ADD_AI_FORCE, {0, 10})});
    wake(robot);
    frame();
    ASSERT_EQ(robot.AIForwardsForce, 10.0f);

    robot.moveCommand({10.0f, 0.0f, 0.0f});
    frame();
    EXPECT_EQ(robot.AIForwardsForce, 0.0f);
    EXPECT_TRUE(robot.commandedToMove);
    EXPECT_TRUE(robot.pathFinding);
    EXPECT_EQ(robot.destination, Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(walker.action1State); // the order walks by motion 1

    // A new order to a point 0.3 along x, inside the half unit, so the next tick counts as the
    // arrival. The program gets its turn only in the tick after that.
    robot.moveCommand({0.3f, 0.0f, 0.0f});
    frame();
    EXPECT_FALSE(robot.commandedToMove);
    EXPECT_EQ(robot.AIForwardsForce, 0.0f); // the arrival tick still belongs to the order
    frame();
    EXPECT_EQ(robot.AIForwardsForce, 10.0f);
}

TEST_F(RobotAITickTest, ProgramAimsFiresTurnsOverRunsMotionsAndMovesTheRealRobot) {
    TestBot& enemy = makeTarget("enemy", 1, {0.0f, 1.0f, 12.0f});
    robot.attackCommand(&enemy);
    auto& gun = addRobotPart<TestWeapon>(robot.gameObject(), "gun");
    gun.ammoCount = 5;
    gun.shootingRange = 100;
    auto& arm = addRobotPart<TestMotionPart>(robot.gameObject(), "arm");
    // Links the arm's second action to motion 3, which is why RUN_MOTION 3 shows up in
    // action2State and not in action1State.
    arm.action2 = 3;
    // The robot's own functions are handed back in, so the build stores the same objects that
    // program() fills afterwards.
    initRobot(robot, {}, {gun, arm}, robot.aiFunctions);
    frame();
    // State and weapon group arguments count from one while the stored values count from zero:
    // GO_TO_STATE 2 leaves getState() at 1, and group 1 fires the gun in the first slot.
    addStatement(program(), 0, {cond(C::ENEMY_VISIBLE)},
                 {act(A::FIRE_WEAPON_GROUP, {1}), act(A::SET_BALANCING_STATE, {2}), act(A::RUN_MOTION, {3}),
                  act(A::GO_TO_STATE, {2})});
    // Belongs to state 1, so it has no effect in the first tick, which starts in state 0. The
    // second tick runs it, and the point comes from the second argument list.
    addStatement(program(), 1, {}, {act(A::MOVE_TO_POINT, {}, {4.0f, 0.0f, 4.0f})});

    robot.AIProcessing();
    EXPECT_EQ(robot.aiHitTarget, Vector3(0.0f, 1.0f, 12.0f));
    EXPECT_EQ(gun.attacks, 1);
    EXPECT_EQ(gun.lastTarget, robot.aiHitTarget);
    EXPECT_TRUE(gun.lastAIShooting);
    EXPECT_EQ(robot.balancingState, CustomKranix::BalancingState::BACK);
    EXPECT_TRUE(arm.action2State);
    EXPECT_EQ(program().getState(), 1);
    // No move asked for: stopped, steering straight ahead.
    EXPECT_FALSE(robot.pathFinding);
    EXPECT_NEAR(Vector3::distance(target.transform().position(), robot.getPos() + robot.forwardDir() * 3.0f),
                0.0f, 1e-4f);

    robot.AIProcessing();
    EXPECT_FALSE(arm.action2State); // a motion lasts one tick
    EXPECT_TRUE(robot.pathFinding);
    EXPECT_EQ(robot.destination, Vector3(4.0f, 0.0f, 4.0f));
}

TEST_F(RobotAITickTest, WithoutAnEnemyTheAIAimsAHundredAhead) {
    // A yaw of 90 degrees turns forward from +z to +x, so a hundred ahead is (100, 0, 0) from the
    // robot. An aim point taken along the world's z axis would fail.
    robot.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    robot.AIProcessing();
    EXPECT_NEAR(Vector3::distance(robot.aiHitTarget, robot.getPos() + Vector3(100.0f, 0.0f, 0.0f)), 0.0f,
                1e-3f);
}

TEST_F(RobotAITickTest, ACopyOfARobotThinksForItselfOnly) {
    addStatement(program(), 0, {}, {act(A::ADD_AI_FORCE, {0, 10})});
    robot.AIProcessing(); // the original has its adapter before it is copied
    // Cleared so that any later value other than 0 must come from the copy's tick. The two
    // programs also push by different amounts, 10 and 3, which tells them apart.
    robot.AIForwardsForce = 0.0f;
    CustomKranix& copy = *Object::instantiate(robot.gameObject()).getComponent<CustomKranix>();
    // Gives the copy a new function object instead of editing the one it was copied with, because
    // the list holds shared pointers and an edit could reach the original's program as well.
    copy.aiFunctions = {std::make_shared<CustomKranixAIFunction>()};
    addStatement(*copy.aiFunctions[0], 0, {}, {act(A::ADD_AI_FORCE, {0, 3})});

    copy.AIProcessing();

    EXPECT_EQ(copy.AIForwardsForce, 3.0f);
    EXPECT_EQ(robot.AIForwardsForce, 0.0f);
}

// Conditions whose answer the adapter gathers from the robot, its perception and the registry.
struct ConditionCase {
    const char* name;
    void (*scene)(CustomKranix& robot);
    // Built once together with the table. The statement in holds() receives a copy of the pointer
    // and so uses this same object.
    std::shared_ptr<CustomKranixAICondition> condition;
    bool holds;
};

Bot& enemyAhead() {
    // Five units along +x, straight ahead once the test has turned the robot. Team 1 makes it an
    // enemy; the team mate below is on team 0.
    return makeTarget("enemy", 1, {5.0f, 1.0f, 0.0f});
}

void noScene(CustomKranix&) {}
void orderedEnemy(CustomKranix& robot) {
    robot.attackCommand(&enemyAhead());
}
void seenAndOrderedEnemy(CustomKranix& robot) {
    Bot& enemy = enemyAhead();
    // The map is keyed by squared distance: 5 units give 25. The same enemy is then ordered as
    // well, so counting both sources separately would give 2 and pass the row's "more than 1".
    robot.enemyDetector->visibleEnemiesBySqDist[25.0f] = Handle<Bot>(enemy);
    robot.attackCommand(&enemy);
}
void deadTeamMate(CustomKranix&) {
    // The row using this scene expects the mate to count as a friend even after this damage.
    makeTarget("mate", 0, {2.0f, 1.0f, 0.0f}).doDamage(1000.0f, nullptr);
}
void movingAlongX(CustomKranix& robot) {
    // World +x is forward for the turned robot, so the forward speed of 1 passes the limit of 0.5
    // and the sideways speed of 0 does not. Reading world axes instead would swap the two answers.
    robot.mainRgBody->setVelocity({1.0f, 0.0f, 0.0f});
}
void groundBelow(CustomKranix&) {
    makeGround();
}
void emptyGunInSlot1(CustomKranix& robot) {
    // No ammunition is set, so the row relies on a TestWeapon starting out empty.
    robot.weapons1.emplace_back(addRobotPart<TestWeapon>(robot.gameObject(), "gun"));
}
void livePartInMotion3(CustomKranix& robot) {
    robot.motion3Components.emplace_back(addRobotPart<TestMotionPart>(robot.gameObject(), "arm"));
}
void hurtToForty(CustomKranix& robot) {
    robot.initHealth_CustomKranix = 100.0f;
    // Health has to be set up before the damage: 100 minus 60 leaves 40 percent, under the row's
    // limit of 50.
    robot.init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    robot.doDamage(60.0f, nullptr);
}

class RobotConditionTest : public RobotAITickTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(RobotConditionTest, ConditionReadsTheRealRobot) {
    robot.transform().setEulerAngles({0.0f, 90.0f, 0.0f}); // facing +x
    GetParam().scene(robot);
    EXPECT_EQ(holds(GetParam().condition), GetParam().holds);
}

// For counts, speeds and health, a first argument of 1 asks for more than the limit and 0 for
// less. FRIEND_COUNT {1, 0, 100} therefore needs more than 0 friends and fails if the robot counts
// itself.
INSTANTIATE_TEST_SUITE_P(
    Adapter, RobotConditionTest,
    ::testing::Values(ConditionCase{.name = "NoEnemy",
                                    .scene = noScene,
                                    .condition = cond(C::ENEMY_VISIBLE),
                                    .holds = false},
                      ConditionCase{.name = "OrderedEnemy",
                                    .scene = orderedEnemy,
                                    .condition = cond(C::ENEMY_VISIBLE),
                                    .holds = true},
                      ConditionCase{.name = "NoFriendOfItself",
                                    .scene = noScene,
                                    .condition = cond(C::FRIEND_COUNT, {1, 0, 100}),
                                    .holds = false},
                      ConditionCase{.name = "DeadTeamMateCounts",
                                    .scene = deadTeamMate,
                                    .condition = cond(C::FRIEND_COUNT, {1, 0, 100}),
                                    .holds = true},
                      ConditionCase{.name = "SeenAndOrderedEnemyCountsOnce",
                                    .scene = seenAndOrderedEnemy,
                                    .condition = cond(C::VISIBLE_ENEMY_COUNT, {1, 1, 100}),
                                    .holds = false},
                      ConditionCase{.name = "OrderedEnemyNotSeenCounts",
                                    .scene = orderedEnemy,
                                    .condition = cond(C::VISIBLE_ENEMY_COUNT, {1, 0, 100}),
                                    .holds = true},
                      ConditionCase{.name = "ForwardInItsOwnFrame",
                                    .scene = movingAlongX,
                                    .condition = cond(C::FORWARD_SPEED, {1}, {0.5f}),
                                    .holds = true},
                      ConditionCase{.name = "NotSidewaysInItsOwnFrame",
                                    .scene = movingAlongX,
                                    .condition = cond(C::SIDEWAYS_SPEED, {1}, {0.5f}),
                                    .holds = false},
                      ConditionCase{.name = "GroundOneBelow",
                                    .scene = groundBelow,
                                    .condition = cond(C::GROUND_AHEAD_DISTANCE, {0, 0}),
                                    .holds = true},
                      ConditionCase{.name = "GroundNotFiveBelow",
                                    .scene = groundBelow,
                                    .condition = cond(C::GROUND_AHEAD_DISTANCE, {5, 0}),
                                    .holds = false},
                      ConditionCase{.name = "EmptyGunOutOfAmmo",
                                    .scene = emptyGunInSlot1,
                                    .condition = cond(C::WEAPON_GROUP_OUT_OF_AMMO, {1}),
                                    .holds = true},
                      ConditionCase{.name = "MotionWithALivePart",
                                    .scene = livePartInMotion3,
                                    .condition = cond(C::MOTION_PARTS_DESTROYED, {3}),
                                    .holds = false},
                      ConditionCase{.name = "HurtRobotBelowHalf",
                                    .scene = hurtToForty,
                                    .condition = cond(C::HEALTH_PERCENT, {0, 50}),
                                    .holds = true}),
    [](const ::testing::TestParamInfo<ConditionCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace kx::test
