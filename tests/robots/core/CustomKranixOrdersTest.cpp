/*
 * Drives a CustomKranix through its orders and checks the state it leaves in the nav agent, the
 * motion target, the parts and the weapons. The first group runs on a nav mesh and calls the robot
 * by hand: moveCustomKranix gives the order, processPathFinding advances it one step, and
 * nextTimeToSetDestination decides whether that step re-plans. Several tests set that timer
 * themselves to force or suppress a re-plan, so its value before the step matters. The second
 * group works on a battle scene, where frames are run and the robot is killed or put under a
 * pilot. There the input is set first, one frame passes, and then the outcome is read.
 */
#include "tests/robots/core/RobotTestKit.h"

#include "foundation/core/Utils.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/Collider.h"
#include "tests/support/UnitTestKit.h"
#include "units/perception/EnemyDetector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {
namespace {

// Far enough that a target a few units from the origin still has more than 4 left to go, which
// keeps the shortcut for the last stretch out of tests that are about something else.
constexpr Vector3 FAR_POINT{0.0f, 0.0f, 15.0f};

using RobotOrdersTest = RobotOnNavMeshFixture;

TEST_F(RobotOrdersTest, MoveWithoutPathFindingPutsTheTargetOnTheDestinationAtOnce) {
    const Vector3 point{4.0f, 0.0f, 6.0f};
    // Set beforehand so that the false expected below can only come from the move itself.
    robot.pathFinding = true;
    robot.moveCustomKranix(point, false);
    EXPECT_LT(Utils::getHozDistance(target.transform().position(), point), 0.01f);
    EXPECT_TRUE(agent.isStopped());
    EXPECT_FALSE(robot.pathFinding);
    EXPECT_EQ(robot.destination, point);
}

TEST_F(RobotOrdersTest, WithoutAnAgentTheTargetStillJumps) {
    robot.agent = {};
    const Vector3 point{-3.0f, 0.0f, 2.0f};
    robot.moveCustomKranix(point, false);
    // Compared exactly, not with the horizontal tolerance of the test above: with no agent to
    // place it, the target takes the point as given.
    EXPECT_EQ(target.transform().position(), point);
}

TEST_F(RobotOrdersTest, PathFindingReplansAtOnceWhenItStartsAndThenEveryHalfSecond) {
    const Vector3 second{10.0f, 0.0f, 0.0f};
    // A move without path finding comes first, so that the later one to FAR_POINT counts as a
    // start and not as a continuation.
    robot.moveCustomKranix({2.0f, 0.0f, 2.0f}, false);
    // A value far in the future makes the reset to 0 visible; a timer already at 0 would prove
    // nothing.
    robot.nextTimeToSetDestination = 1000.0f;
    robot.moveCustomKranix(FAR_POINT, true);
    EXPECT_EQ(robot.nextTimeToSetDestination, 0.0f);
    EXPECT_TRUE(robot.pathFinding);

    robot.pointCanStandOn = {0.5f, 0.0f, 0.5f}; // the last ground point measured under the robot
    robot.processPathFinding();
    EXPECT_LT(Utils::getHozDistance(target.transform().position(), {0.5f, 0.0f, 0.6f}), 0.01f); // 0.1 ahead
    const float planned = robot.nextTimeToSetDestination;
    EXPECT_NEAR(planned, Time::timeSinceLevelLoad() + CustomKranix::REPLAN_INTERVAL, 1e-4f);
    EXPECT_FALSE(agent.isStopped());
    EXPECT_LT(Vector3::distance(agent.destination(), FAR_POINT), 0.5f);

    // A move that continues the running one waits for the timer.
    robot.moveCustomKranix(second, true);
    EXPECT_EQ(robot.nextTimeToSetDestination, planned);
    robot.processPathFinding();
    EXPECT_LT(Vector3::distance(agent.destination(), FAR_POINT), 0.5f);

    // One step more than the interval, so that the clock is surely past the planned time despite
    // rounding.
    runFor(0.5f + STEP);
    robot.processPathFinding();
    EXPECT_LT(Vector3::distance(agent.destination(), second), 0.5f);
}

// The two thresholds form a hysteresis. A lead of 2.0 stops the agent and 0.5 lets it go on, while
// 1.25 lies between 1 and 1.5 and keeps whichever state was there before. That is why 1.25 appears
// twice, once for each earlier state; a single threshold would fail one of the two.
TEST_F(RobotOrdersTest, TargetWaitsBeyondOneAndAHalfAndGoesOnWithinOne) {
    struct Case {
        float lead;
        bool stoppedBefore;
        bool stoppedAfter;
    };
    const Case cases[] = {
        {.lead = 2.0f, .stoppedBefore = false, .stoppedAfter = true},
        {.lead = 0.5f, .stoppedBefore = true, .stoppedAfter = false},
        {.lead = 1.25f, .stoppedBefore = false, .stoppedAfter = false},
        {.lead = 1.25f, .stoppedBefore = true, .stoppedAfter = true},
    };
    robot.moveCustomKranix(FAR_POINT, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lead " << c.lead << " stopped " << c.stoppedBefore);
        // A re-plan could pull the target back and set the agent going again, which would hide the
        // effect of the lead.
        robot.nextTimeToSetDestination = Time::timeSinceLevelLoad() + 100.0f; // no re-plan now
        ASSERT_TRUE(agent.warp({0.0f, 0.0f, c.lead}));
        ASSERT_TRUE(agent.setDestination(FAR_POINT));
        agent.setStopped(c.stoppedBefore);
        // Checks the setup first: if the mesh had moved the warped target, the case would test
        // another lead than the one it names.
        ASSERT_NEAR(lead(), c.lead, 0.01f);
        robot.processPathFinding();
        EXPECT_EQ(agent.isStopped(), c.stoppedAfter);
    }
}

TEST_F(RobotOrdersTest, PathFollowingRestsWhileControlledOrWithoutPathFinding) {
    struct Case {
        const char* name;
        bool controlled;
        bool pathFinding;
    };
    const Case cases[] = {
        {.name = "controlled", .controlled = true, .pathFinding = true},
        {.name = "no path finding", .controlled = false, .pathFinding = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the path finding of the case before, so that the next move is a fresh start and
        // puts the timer at 0.
        robot.moveCustomKranix({1.0f, 0.0f, 1.0f}, false);
        robot.moveCustomKranix(FAR_POINT, true); // due for a re-plan
        robot.controlled = c.controlled;
        // Has to follow the moves, since a move with path finding switches the flag on again.
        robot.pathFinding = c.pathFinding;
        robot.processPathFinding();
        // A re-plan would have set the timer to the current time plus the interval, so a timer
        // still at 0 shows that none took place.
        EXPECT_EQ(robot.nextTimeToSetDestination, 0.0f);
        // Without this the moves of the next case would run on a controlled robot.
        robot.controlled = false;
    }
}

TEST_F(RobotOrdersTest, LastStretchOfAStraightPathIsTakenAtOnce) {
    struct Case {
        Vector3 destination;
        bool warped;
    };
    // The target is warped to z 0.5 below, so the first case has 3.5 - 0.5 = 3.0 left and jumps,
    // while the second has 7.5 left and goes on by path.
    const Case cases[] = {
        {.destination = {0.0f, 0.0f, 3.5f}, .warped = true},
        {.destination = {0.0f, 0.0f, 8.0f}, .warped = false}, // more than 4 left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.z);
        robot.moveCustomKranix(c.destination, true);
        // With the re-plan put off, only the shortcut can bring the target to the destination.
        robot.nextTimeToSetDestination = Time::timeSinceLevelLoad() + 100.0f;
        ASSERT_TRUE(agent.warp({0.0f, 0.0f, 0.5f}));
        ASSERT_TRUE(agent.setDestination(c.destination));
        robot.processPathFinding();
        EXPECT_EQ(Utils::getHozDistance(target.transform().position(), c.destination) < 0.05f, c.warped);
        // Ends path finding and takes the target back to the origin, so that the next case does
        // not start from this one's result.
        robot.moveCustomKranix({}, false);
    }
}

// A tall or hovering robot's stop leaves its target at body height, off the mesh; a path then has to
// start from the ground below the robot rather than never start.
TEST_F(RobotOrdersTest, PathFollowingStartsFromTheGroundBelowATargetLeftOffTheMesh) {
    robot.transform().setPosition({0.0f, 2.5f, 0.0f}); // hovering
    robot.stop();
    robot.pointCanStandOn = {0.5f, 0.0f, 0.5f};
    robot.moveCustomKranix(FAR_POINT, true);
    // Makes sure the case is the intended one: the move alone has not brought the target back to
    // the mesh, so the step below has to.
    ASSERT_FALSE(agent.isOnNavMesh());

    robot.processPathFinding();
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(Utils::getHozDistance(target.transform().position(), {0.5f, 0.0f, 0.6f}), 0.01f);
    EXPECT_FALSE(agent.isStopped());
    EXPECT_LT(Vector3::distance(agent.destination(), FAR_POINT), 0.5f);
}

// Pulled back under the robot at every re-plan, the target led by a few centimetres only: a car
// zig-zagged after it. A target ahead keeps its lead; one lost, aside or behind comes back, or a
// robot that turns wider than the lead would circle it.
TEST_F(RobotOrdersTest, ReplanKeepsATargetAheadAndPullsBackOneLostOrAside) {
    struct Case {
        const char* name;
        Vector3 targetAt;
        Vector3 expected;
    };
    // The ground point under the robot, set to zero below, plus the 0.1 by which a re-plan puts
    // the target ahead.
    constexpr Vector3 PULLED_BACK{0.0f, 0.0f, 0.1f};
    // The offsets separate distance from direction. "Aside" is only about 1.58 away, well within
    // 3, so its direction of some 72 degrees off the heading must bring it back, while about 23
    // degrees is still taken as ahead. "Behind" is as far off as "ahead", with the sign turned.
    // "Lost" lies straight ahead but at 3.5, beyond pfMaxDist.
    const Case cases[] = {
        {.name = "ahead", .targetAt = {0.0f, 0.0f, 1.2f}, .expected = {0.0f, 0.0f, 1.2f}},
        {.name = "ahead, a little aside", .targetAt = {0.5f, 0.0f, 1.2f}, .expected = {0.5f, 0.0f, 1.2f}},
        {.name = "aside", .targetAt = {1.5f, 0.0f, 0.5f}, .expected = PULLED_BACK},
        {.name = "behind", .targetAt = {0.0f, 0.0f, -1.2f}, .expected = PULLED_BACK},
        {.name = "lost", .targetAt = {0.0f, 0.0f, 3.5f}, .expected = PULLED_BACK},
    };
    robot.pfMaxDist = 3.0f; // as the robot bases have it
    robot.pointCanStandOn = Vector3::zero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the earlier path, without which the move would be a continuation and leave the
        // timer running.
        robot.stop();
        robot.moveCustomKranix(FAR_POINT, true); // due for a re-plan
        // Comes after the move because stop switches the agent off and a move with path finding
        // switches it on again.
        ASSERT_TRUE(agent.warp(c.targetAt));
        robot.processPathFinding();
        EXPECT_LT(Utils::getHozDistance(target.transform().position(), c.expected), 0.01f);
        EXPECT_LT(Vector3::distance(agent.destination(), FAR_POINT), 0.5f);
    }
}

TEST_F(RobotOrdersTest, StopPutsTheTargetThreeAheadOfTheBodyAndSwitchesTheAgentOff) {
    // A turned robot tells "ahead of the body" from a fixed world direction: three ahead is now x
    // = 3, not z = 3.
    robot.transform().setEulerAngles({0.0f, 90.0f, 0.0f}); // facing +x
    robot.moveCustomKranix(FAR_POINT, true);
    robot.stop();
    EXPECT_FALSE(robot.pathFinding);
    EXPECT_FALSE(agent.enabled());
    EXPECT_NEAR(Vector3::distance(target.transform().position(), {3.0f, 1.0f, 0.0f}), 0.0f, 1e-4f);
    // The agent must not stay off after a stop, or no later path could be followed.
    robot.moveCustomKranix(FAR_POINT, true);
    EXPECT_TRUE(agent.enabled());
}

TEST_F(RobotOrdersTest, AttackOrderEndsAMoveOrderAndNamesTheTarget) {
    EnemyDetector& detector = robot.gameObject().addComponent<EnemyDetector>();
    robot.enemyDetector = Handle<EnemyDetector>(detector);
    TestBot& enemy = makeTarget("enemy", 1, {5.0f, 0.0f, 5.0f});
    robot.moveCommand({8.0f, 0.0f, 1.0f});
    // Checked before the attack order, so that the false further down is known to be a change.
    EXPECT_TRUE(robot.commandedToMove);
    EXPECT_EQ(robot.commandedMoveDestination, Vector3(8.0f, 0.0f, 1.0f));
    robot.attackCommand(&enemy);
    EXPECT_FALSE(robot.commandedToMove);
    EXPECT_EQ(detector.getEnemyOverride(), &enemy);
}

TEST_F(RobotOrdersTest, ControlSwitchesTheAgentOffAndReleaseRestartsTheFiveFunctions) {
    robot.aiFunctions.clear();
    for (int i = 0; i < CustomKranix::AI_FUNCTION_COUNT; ++i) {
        robot.aiFunctions.push_back(std::make_shared<CustomKranixAIFunction>());
        // States 3 and up with an entry time of 0 differ from what a restart leaves, so both the
        // state and its time show whether the restart happened.
        robot.aiFunctions.back()->setState(i + 3, 0.0f);
    }
    robot.takeControl();
    EXPECT_FALSE(agent.enabled());
    // Lets the clock move on between taking and releasing control; the entry times must then match
    // the release, not the takeover.
    runFor(0.2f);
    robot.releaseControl();
    for (const auto& function : robot.aiFunctions) {
        EXPECT_EQ(function->getState(), 0);
        EXPECT_FLOAT_EQ(function->TimeEnteredState(), Time::timeSinceLevelLoad());
    }
}

// A part that tells whether its robot's death reached it.
class MortalPart : public TestMotionPart {
public:
    bool killed = false;
    void kill() override { killed = true; }
};

TEST_F(RobotBattleFixture, DeathDestroysTheMeshSwitchesTheColliderOffAndKillsEveryPart) {
    CustomKranix& robot = makeRobot<CustomKranix>();
    GameObject& root = robot.gameObject();
    GameObject& mesh = GameObject::create("mesh", root);
    robot.mesh = Handle<GameObject>(mesh);
    robot.coll = Handle<Collider>(*root.getComponent<BoxCollider>());
    auto& block = addRobotPart<CustomKranixBodyComponent>(root, "block");
    auto& first = addRobotPart<MortalPart>(root, "first");
    auto& unlinked = addRobotPart<MortalPart>(root, "unlinked"); // in no motion list
    // Gives this part an action in a motion, while the other stays without one. Death must reach
    // both, so it cannot go by the motion lists alone.
    first.action1 = 1;
    initRobot(robot, {}, {block, first, unlinked});
    wake(robot);

    // One point of damage is enough to kill here, and no attacker is needed. The results are read
    // after a further frame.
    robot.doDamage(1.0f, nullptr);
    frame();

    EXPECT_FALSE(robot.alive);
    EXPECT_FALSE(robot.mesh);
    // The collider is switched off, not destroyed, so its handle can still be followed, unlike the
    // one to the mesh.
    EXPECT_FALSE(robot.coll->enabled());
    EXPECT_NE(block.getComponent<Rigidbody>(), nullptr); // a block falls free
    EXPECT_TRUE(first.killed);
    EXPECT_TRUE(unlinked.killed);
}

// The robot under direct control: the unit controller's pilot runs its control step every frame.
class RobotControlTest : public RobotBattleFixture {
protected:
    // A weapon that tells how often its control step ran.
    class ControlledWeapon : public TestWeapon {
    public:
        int controlSteps = 0;
        // Only counts and does not call the base version, so the weapon's usual control step does
        // not run in these tests.
        void controlProcessing(const Vector3&) override { ++controlSteps; }
    };

    // The robot, the pad and the walker already exist here, since member initialisers run when the
    // fixture is constructed, before SetUp. What remains is to arm the slots, link the parts and
    // take control, so the tests start with a piloted robot.
    void SetUp() override {
        RobotBattleFixture::SetUp();
        CustomKranix::ComponentList parts;
        for (int slot = 0; slot < CustomKranix::SLOT_COUNT; ++slot) {
            auto& weapon =
                addRobotPart<ControlledWeapon>(robot.gameObject(), "weapon " + std::to_string(slot + 1));
            // Slots count from 0 in the robot, but the weapon names and fired() count from 1.
            weapon.weaponSlot = slot;
            weapon.ammoCount = 10;
            weapon.shootingRange = 5000; // the aimer's point lies 1000 out
            parts.emplace_back(weapon);
            weapons.push_back(&weapon);
        }
        // Ties the walker's second action to motion one, so that action2State shows whether that
        // motion runs.
        walker.action2 = 1;
        parts.emplace_back(walker);
        robot.motionTarget = Handle<Transform>(GameObject::create("motion target").transform());
        initRobot(robot, {}, parts);
        frame();
        robot.takeControl();
    }

    // Gives the slots that attacked since the counters were last cleared, in rising order and
    // counted from 1, so that the result compares directly with lists such as {1, 2}.
    std::vector<int> fired() const {
        std::vector<int> slots;
        for (size_t i = 0; i < weapons.size(); ++i)
            if (weapons[i]->attacks > 0)
                slots.push_back(static_cast<int>(i) + 1);
        return slots;
    }

    // The order of these members matters: the pad and the walker are made from the robot, and
    // members are initialised in the order of their declaration.
    CustomKranix& robot = makeRobot<CustomKranix>();
    ControlMenu& pad = pilotSeat(robot);
    TestMotionPart& walker = addRobotPart<TestMotionPart>(robot.gameObject(), "walker");
    std::vector<ControlledWeapon*> weapons;
};

TEST_F(RobotControlTest, PadButtonsFireSlotsOneAndTwoAndEverySlotGetsItsControlStep) {
    struct Case {
        bool attack1, attack2;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {.attack1 = false, .attack2 = false, .fired = {}},
        {.attack1 = true, .attack2 = false, .fired = {1}},
        {.attack1 = false, .attack2 = true, .fired = {2}},
        {.attack1 = true, .attack2 = true, .fired = {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.attack1 << c.attack2);
        for (ControlledWeapon* weapon : weapons) {
            weapon->attacks = 0;
            weapon->controlSteps = 0;
            // Clears the cooldown as well as the counters; otherwise a shot in one case could keep
            // the weapon silent in the next.
            weapon->nextTimeCanAttack = 0.0f;
        }
        pad.attack1 = c.attack1;
        pad.attack2 = c.attack2;
        frame();
        EXPECT_EQ(fired(), c.fired);
        for (const ControlledWeapon* weapon : weapons)
            EXPECT_EQ(weapon->controlSteps, 1) << weapon->name();
        // A shot from the pad must be marked as the pilot's, not the AI's.
        for (const int slot : c.fired)
            EXPECT_FALSE(weapons[static_cast<size_t>(slot - 1)]->lastAIShooting);
    }
}

TEST_F(RobotControlTest, DirectionKeyRunsMotionOneOnlyWithItsCheckboxAndKeepsTheHeading) {
    struct Case {
        bool checkbox;
        bool held;
        bool runs;
    };
    // The motion needs both the checkbox and the key; each of the last two cases takes away one of
    // them.
    const Case cases[] = {
        {.checkbox = true, .held = true, .runs = true},
        {.checkbox = false, .held = true, .runs = false},
        {.checkbox = true, .held = false, .runs = false},
    };
    robot.forwardKey = "w";
    robot.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "checkbox " << c.checkbox << " held " << c.held);
        robot.motion1Checkbox = c.checkbox;
        // A pressed key stays down from case to case, so it is set explicitly each time.
        if (c.held)
            InputDriver::get().pressKey(KeyCode::W);
        else
            InputDriver::get().releaseKey(KeyCode::W);
        frame();
        EXPECT_EQ(robot.areAnyDirectionKeysPressed(), c.held);
        EXPECT_EQ(walker.action2State, c.runs);
        ASSERT_TRUE(robot.motionTarget);
        // The motion target stays one unit ahead of the robot, here along +x, whether the key is
        // held or not: a direction key runs the motion but does not turn the heading.
        EXPECT_NEAR(Vector3::distance(robot.motionTarget->position(), robot.getPos() + robot.forwardDir()),
                    0.0f, 1e-4f);
    }
}

TEST_F(RobotControlTest, EmptyKeyNamesAreNeverHeld) {
    InputDriver::get().pressKey(KeyCode::W);
    frame();
    EXPECT_FALSE(robot.areAnyDirectionKeysPressed());
    // The key has been down all along; naming it for a direction is what makes it count. No frame
    // is needed in between, as the names are read at the call.
    robot.rightKey = "w";
    EXPECT_TRUE(robot.areAnyDirectionKeysPressed());
}

// Transformations come from their own code; this only asks whether control asks for them. A
// started transformation or detransformation clears its slot's flag.
TEST_F(RobotControlTest, PadRequestIsCarriedOutOnlyWhenTheSlotAllowsIt) {
    // A second robot takes the trial, so that the flags and the state of the piloted one stay
    // untouched.
    CustomKranix& probe = makeRobot<CustomKranix>("probe");
    probe.transformSlot(1);
    if (probe.canTransform1)
        GTEST_SKIP() << "transformations are not built in this tree";

    struct Case {
        const char* name;
        bool padTransform; // else the pad's starting detransform request
        bool canTransform, canDetransform;
        bool transforms, detransforms;
    };
    // The middle case has the opposite flag set on purpose: a refused transform request must not
    // turn into a detransformation.
    const Case cases[] = {
        {.name = "transform allowed",
         .padTransform = true,
         .canTransform = true,
         .canDetransform = false,
         .transforms = true,
         .detransforms = false},
        {.name = "transform not yet allowed",
         .padTransform = true,
         .canTransform = false,
         .canDetransform = true,
         .transforms = false,
         .detransforms = false},
        {.name = "control taken of a transformed robot",
         .padTransform = false,
         .canTransform = false,
         .canDetransform = true,
         .transforms = false,
         .detransforms = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.padTransform ? pad.DoTransform() : pad.DoDeTransform();
        // Both flags are set anew before the frame that carries out the request, since the case
        // before may have changed them.
        robot.canTransform1 = c.canTransform;
        robot.canDetransform1 = c.canDetransform;
        frame();
        // A started move may already have allowed the opposite one again: test only its own flag.
        if (c.transforms) {
            EXPECT_FALSE(robot.canTransform1);
        }
        if (c.detransforms) {
            EXPECT_FALSE(robot.canDetransform1);
        }
        // With nothing started, neither flag may have moved.
        if (!c.transforms && !c.detransforms) {
            EXPECT_EQ(robot.canTransform1, c.canTransform);
            EXPECT_EQ(robot.canDetransform1, c.canDetransform);
        }
    }
}

} // namespace
} // namespace kx::test
