/*
 * Checks how a ground robot steers itself: its physics step, battle activation, idle patrol, melee
 * and ranged engagement, and direct control. The tests build a TestGround, run engine frames to
 * move the clock, call one hook by hand and read the robot's state fields and its drive counters.
 * Because the frame and AI hooks are overridden empty, time can pass without the robot deciding
 * anything between those calls. Where a result is drawn at random, the global generator and a
 * local twin get the same seed, and the twin then repeats the draws in the same order to give the
 * expected values.
 */
#include "tests/robots/core/RobotTestKit.h"
#include "tests/support/UnitTestKit.h" // makeTarget, now

#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputDriver.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "robots/ai/CustomKranixAIFunction.h"
#include "robots/core/GroundCustomKranix.h"
#include "robots/parts/CustomKranixBodyComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace kx::test {
namespace {

// A power of two, so adding up steps brings no rounding error: eight steps are exactly 0.5 s. That
// lets the tests place calls just before or just after a deadline.
constexpr float STEP = 1.0f / 16.0f;
// Frame length of the physics test and the dt in its inertia check, so the two must stay the same
// value.
constexpr float PHYSICS_STEP = 0.02f;
// What motionDestination must hold after the robot has chosen to stand. It lies far outside the
// distances used here, so it can't be confused with a real goal.
const Vector3 NO_DESTINATION = {1000.0f, 1000.0f, 1000.0f};

// A ground robot whose drive only counts, with every other battle hook idle.
class TestGround : public GroundCustomKranix {
public:
    // The tests count calls instead of watching movement, so a second, unwanted call shows up as
    // clearly as a missing one.
    int walks = 0, notWalks = 0, stops = 0;

    using GroundCustomKranix::AIProcessingExtraMelee;
    using GroundCustomKranix::AIProcessingExtraRanged;
    using GroundCustomKranix::controlProcessingExtra;
    using GroundCustomKranix::idleMotion;
    using GroundCustomKranix::moveCommandExtra;

    void walk() override { ++walks; }
    void notWalk() override { ++notWalks; }
    // Unlike walk and notWalk, this still runs the base version, so whatever stopping does to the
    // robot stays visible to the tests.
    void stop() override {
        ++stops;
        GroundCustomKranix::stop();
    }
    // Activation, taking control and releasing control are not overridden here, so tests of those
    // run the real code.
    void controlProcessing(Camera&, Transform&) override {}
    void moveCommand(const Vector3&) override {}
    void attackCommand(Bot*) override {}
    void killExtra() override {}
    void AIProcessing() override {}
    void updateExtra() override {}

    void resetCounts() { walks = notWalks = stops = 0; }
};

class GroundCustomKranixTest : public ::testing::Test {
protected:
    // The bot repository is static and outlives a test, so it is emptied before the test makes its
    // own robots.
    void SetUp() override { Bot::clearRepo(); }

    // Inside the fixture this name hides the test kit's free makeGround, which builds a ground
    // slab. Calls here therefore yield a robot, and there is no ground beneath it.
    TestGround& makeGround(const std::string& name = "ground", const Vector3& at = {}) {
        GameObject& root = GameObject::create(name);
        root.transform().setPosition(at);
        Rigidbody& body = root.addComponent<Rigidbody>();
        // With nothing below to land on, gravity would make the robot sink while frames run and
        // spoil the position checks.
        body.setUseGravity(false);
        TestGround& robot = root.addComponent<TestGround>();
        robot.mainRgBody = Handle<Rigidbody>(body);
        robot.dirRef = Handle<Transform>(GameObject::create("dirRef", root).transform());
        robot.health = 1.0f;
        return robot;
    }

    // Advances the clock by n sixteenths of a second; the hooks under test still have to be called
    // by hand.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(STEP);
    }

    Engine engine;
};

// ---- Physics step.

// Two woken robots tilted alike, their bodies above the I >= 2 F dt rule for the fixed forces.
TEST_F(GroundCustomKranixTest, PhysicsStepAppliesOnlyTheFixedBalancingAndTurning) {
    // Gives the three robots the same tilt, inertia and target offset of (10, 0, 5). A difference
    // in spin can then come only from what the test changes on one of them afterwards.
    auto tilted = [&](const std::string& name, float x) -> TestGround& {
        TestGround& robot = makeGround(name, {x, 0.0f, 0.0f});
        robot.transform().setRotation(Quaternion::euler({-20.0f, 0.0f, 15.0f}));
        robot.mainRgBody->setInertiaTensor({4000.0f, 4000.0f, 4000.0f});
        // Drag would damp the spin, and the test wants to see the applied torques alone.
        robot.mainRgBody->setAngularDrag(0.0f);
        robot.motionTarget = Handle<Transform>(GameObject::create(name + " target").transform());
        robot.motionTarget->setPosition({x + 10.0f, 0.0f, 5.0f});
        return robot;
    };
    // Guards the test setup, not the robot: with dt 0.02 an inertia of 4000 meets the rule for a
    // force up to 100000. If the constant grows past that, the inertia above has to grow too.
    EXPECT_GE(4000.0f, 2.0f * GroundCustomKranix::DIRECTION_FORCE * PHYSICS_STEP);
    TestGround& plain = tilted("plain", 0.0f);
    TestGround& strong = tilted("strong", 50.0f);
    TestGround& dead = tilted("dead", 100.0f);
    // The robot's own levels and AI forces, which must not act on a ground robot.
    strong.balancingForce = strong.directionForce = 1.0e6f;
    strong.balancingSpeed = strong.directionSpeed = 10.0f;
    strong.sidewaysStabilityForce = 1.0e6f;
    strong.AIForwardsForce = strong.AIRightForce = strong.AIUpwardsForce = 1.0e5f;
    dead.alive = false;
    for (TestGround* robot : {&plain, &strong, &dead})
        robot->activateForBattleImmediate();
    engine.runFrame(PHYSICS_STEP);
    ASSERT_TRUE(plain.active);

    // Five more steps let the torque build up a spin well above the thresholds below.
    for (int i = 0; i < 5; ++i)
        engine.runFrame(PHYSICS_STEP);

    const Vector3 spin = plain.mainRgBody->angularVelocity();
    EXPECT_GT(spin.magnitude(), 0.01f) << "the fixed balancing acts";
    EXPECT_GT(std::fabs(spin.y), 0.001f) << "and turns toward the motion target";
    // The plain robot is the yardstick. Had the far larger levels set on the strong one been used,
    // its spin would differ by much more than this tolerance.
    EXPECT_NEAR((strong.mainRgBody->angularVelocity() - spin).magnitude(), 0.0f, 1e-5f);
    // The AI forces would push the body along, so a body without linear speed shows that none of
    // them was applied.
    EXPECT_NEAR(strong.mainRgBody->velocity().magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(dead.mainRgBody->angularVelocity().magnitude(), 0.0f, 1e-6f) << "none while dead";
}

// ---- Battle activation.

// The robot's own wake-up runs first (its AI functions start over, its parts are prepared), then
// the first idle rest is drawn; nothing starts the drive yet.
TEST_F(GroundCustomKranixTest, ActivationWakesTheRobotThenDrawsTheFirstIdleRestOfOneToThreeSeconds) {
    TestGround& robot = makeGround();
    auto& part = addRobotPart<CustomKranixBodyComponent>(robot.gameObject(), "block");
    // A handle turns false once its object is destroyed, which makes the snapper a witness that
    // the wake-up reached the part.
    const Handle<GameObject> snapper(GameObject::create("snapper", part.gameObject()));
    part.snappers.push_back(snapper);
    initRobot(robot, {}, {Handle<CustomKranixComponent>(part)}, {std::make_shared<CustomKranixAIFunction>()});
    robot.initPosition = {1.0f, 2.0f, 3.0f};
    frames(1);
    for (uint32_t seed : {1u, 2u, 3u, 42u, 977u}) {
        // A state other than 0 is set before each activation; otherwise the check for 0 below
        // would pass without a reset.
        robot.aiFunctions[0]->setState(3);
        Random::global().seed(seed);
        // Matches as long as the idle rest is the first draw activation takes from the global
        // generator. Another draw placed before it would put the twin out of step.
        Random twin(seed);
        robot.activateForBattleExtra();
        EXPECT_FLOAT_EQ(robot.idleMotionStateIdleTime - now(), twin.range(1.0f, 3.0f)) << seed;
        EXPECT_GE(robot.idleMotionStateIdleTime - now(), 1.0f);
        EXPECT_LE(robot.idleMotionStateIdleTime - now(), 3.0f);
        EXPECT_EQ(robot.aiFunctions[0]->getState(), 0) << "the AI functions start over";
    }
    frames(1);
    EXPECT_FALSE(snapper) << "the part is prepared for battle";
    EXPECT_EQ(robot.initPosition, Vector3(1.0f, 2.0f, 3.0f)) << "no ground below";
    // The counters can't go below zero, so a sum of 0 means none of the three was called during
    // the five activations.
    EXPECT_EQ(robot.walks + robot.notWalks + robot.stops, 0);
    EXPECT_EQ(robot.idleMotionState, GroundCustomKranix::RESTING);
}

// ---- Idle wandering.

TEST_F(GroundCustomKranixTest, GuardStandsStill) {
    TestGround& robot = makeGround();
    robot.aimode = AIMode::GUARD;
    frames(2);
    // The rest is already over, so a patrolling robot would set off on this call. That the guard
    // stays put is thus due to its mode and not to the timer.
    robot.idleMotionStateIdleTime = now() - 1.0f;
    robot.idleMotion();
    EXPECT_EQ(robot.walks, 0);
    EXPECT_EQ(robot.notWalks, 1);
    EXPECT_EQ(robot.stops, 1);
    EXPECT_EQ(robot.idleMotionState, GroundCustomKranix::RESTING);
}

TEST_F(GroundCustomKranixTest, PatrolThatCannotReachItsDestinationGivesUpAfterTenSecondsAndRests) {
    TestGround& robot = makeGround();
    robot.aimode = AIMode::PATROL;
    frames(1);
    // The rest has 0.5 s left, so the first call must do nothing. Nine frames are 0.5625 s, which
    // makes the second call the first one after the rest has ended.
    robot.idleMotionStateIdleTime = now() + 0.5f;
    robot.idleMotion();
    EXPECT_EQ(robot.walks, 0) << "still resting";
    frames(9);

    robot.idleMotion();
    ASSERT_EQ(robot.idleMotionState, GroundCustomKranix::WALKING);
    EXPECT_EQ(robot.walks, 1);
    const float started = now();
    const Vector3 offset = robot.idleMoveDestination - robot.getPos();
    // Each axis is checked apart, in either direction. The goal is therefore about 7.1 to 14.1
    // units away, well outside the arrival radius of one unit, and the walk can't end at once.
    for (float axis : {offset.x, offset.z}) {
        EXPECT_GE(std::fabs(axis), 5.0f);
        EXPECT_LE(std::fabs(axis), 10.0f);
    }
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    EXPECT_EQ(robot.destination, robot.idleMoveDestination);
    EXPECT_TRUE(robot.pathFinding);
    EXPECT_FLOAT_EQ(robot.idleMotionStateMoveTime, started + 10.0f);

    // Without an agent the robot never gets there.
    while (now() <= started + 10.0f) {
        // Also checked at exactly 10 s, because the loop condition includes the deadline: the
        // robot must still be walking then and give up on the first call after it.
        ASSERT_EQ(robot.idleMotionState, GroundCustomKranix::WALKING) << now() - started;
        frames(1);
        robot.idleMotion();
    }
    EXPECT_EQ(robot.idleMotionState, GroundCustomKranix::RESTING);
    // Allows the one step by which the loop passes the deadline, plus one to spare.
    EXPECT_LT(now() - started, 10.0f + 2.0f * STEP);
    // Nothing resets the counters in this test, so a count of one also shows that the early
    // resting call and the calls during the walk left the drive alone.
    EXPECT_EQ(robot.notWalks, 1);
    EXPECT_EQ(robot.stops, 1);
    EXPECT_FALSE(robot.pathFinding);
    // The rest after a walk runs up to 4 s, unlike the first rest drawn at activation, which ends
    // at 3 s.
    const float rest = robot.idleMotionStateIdleTime - now();
    EXPECT_GE(rest, 1.0f);
    EXPECT_LE(rest, 4.0f);
}

TEST_F(GroundCustomKranixTest, PatrolRestsOnArrivalWithinOneUnitHorizontally) {
    TestGround& robot = makeGround();
    robot.aimode = AIMode::PATROL;
    frames(1);
    robot.idleMotionStateIdleTime = now() - 1.0f;
    robot.idleMotion();
    ASSERT_EQ(robot.idleMotionState, GroundCustomKranix::WALKING);
    // Horizontally this is about 0.85 from the goal (the root of 0.36 + 0.36), inside the one
    // unit. The height of 30 would fail the check if distance were measured in three dimensions.
    robot.transform().setPosition(robot.idleMoveDestination + Vector3(0.6f, 30.0f, 0.6f));
    frames(1);
    robot.idleMotion();
    EXPECT_EQ(robot.idleMotionState, GroundCustomKranix::RESTING);
    EXPECT_EQ(robot.notWalks, 1);
}

// ---- Engagement.

TEST_F(GroundCustomKranixTest, SeeingAnEnemyOnlyStartsTheEngagementAndLosingItEndsIt) {
    TestGround& robot = makeGround();
    TestBot& enemy = makeTarget("enemy", 1, {0.0f, 0.0f, 20.0f});
    frames(1);
    robot.AIProcessingExtraMelee(&enemy);
    EXPECT_EQ(robot.state, GroundCustomKranix::ENGAGING);
    EXPECT_EQ(robot.movementState, GroundCustomKranix::DECIDE);
    // The first sighting changes the state and nothing else; deciding on a move is left to a later
    // call.
    EXPECT_EQ(robot.walks, 0);
    robot.AIProcessingExtraMelee(nullptr);
    EXPECT_EQ(robot.state, GroundCustomKranix::IDLE);
}

TEST_F(GroundCustomKranixTest, MeleeRenewsItsPathToTheEnemyEveryHalfSecond) {
    TestGround& robot = makeGround();
    TestBot& enemy = makeTarget("enemy", 1, {0.0f, 0.0f, 20.0f});
    // Set directly, because the first call from idle would be spent on starting the engagement and
    // the first path would come a call late.
    robot.state = GroundCustomKranix::ENGAGING;
    frames(1);
    const float start = now();
    std::vector<float> plans;
    while (now() < start + 1.5f) {
        const int before = robot.walks;
        robot.AIProcessingExtraMelee(&enemy);
        // A rise in the walk counter marks the calls that planned a path; calls between renewals
        // must leave it unchanged.
        if (robot.walks > before) {
            plans.push_back(now() - start);
            EXPECT_EQ(robot.destination, enemy.getPos());
            EXPECT_TRUE(robot.pathFinding);
        }
        frames(1);
    }
    ASSERT_GE(plans.size(), 2u);
    EXPECT_FLOAT_EQ(plans[0], 0.0f);
    // Calls come once per frame, so a renewal may be noticed a little late, up to 0.625 s after
    // the last, but not early.
    for (size_t i = 1; i < plans.size(); ++i) {
        EXPECT_GE(plans[i] - plans[i - 1], 0.5f);
        EXPECT_LE(plans[i] - plans[i - 1], 0.5f + 2.0f * STEP);
    }
}

// The ranged decision at the enemy's distance d, shooting range 50: an approach beyond 45, a
// strafe 10 ahead beyond 15, the near case at 15 and below.
class GroundRangedTest : public GroundCustomKranixTest {
protected:
    void SetUp() override {
        // Has to come first: it clears the bot repository, and a robot made before that would lose
        // its entry.
        GroundCustomKranixTest::SetUp();
        robot = &makeGround();
        robot->shootingRange = 50.0f;
    }

    // Replaces the enemy and makes the robot take one fresh decision at distance d. The robot
    // itself is kept between calls, so its state, goal and counters are set back just before the
    // decision.
    void decideAt(float d, bool visible = true) {
        if (enemy)
            Object::destroy(enemy->gameObject());
        enemy = &makeTarget("enemy", 1, {0.0f, 0.0f, d});
        // Without target points the enemy counts as unseen, although it still stands at the same
        // distance.
        if (!visible)
            enemy->targetPoints.reset();
        // Lets the removal of the old enemy finish and the new one start before the robot looks at
        // it.
        frames(1);
        robot->state = GroundCustomKranix::ENGAGING;
        robot->movementState = GroundCustomKranix::DECIDE;
        robot->motionDestination = {};
        robot->resetCounts();
        robot->AIProcessingExtraRanged(enemy);
    }

    TestGround* robot = nullptr;
    TestBot* enemy = nullptr;
};

TEST_F(GroundRangedTest, DistanceDecidesBetweenApproachAndStrafe) {
    struct Case {
        float d;
        bool visible;
        bool strafe; // else straight for the enemy
        int step;
        float hold; // seconds in the step; 0: drawn from 2 to 4
    };
    // 45 belongs to the strafe, and 46 is the first row beyond it. The last row shows that an
    // unseen enemy is approached even from 30, and that this leads to APPROACH rather than
    // REPOSITION.
    const Case cases[] = {
        {.d = 30.0f, .visible = true, .strafe = true, .step = GroundCustomKranix::REPOSITION, .hold = 0.0f},
        {.d = 45.0f, .visible = true, .strafe = true, .step = GroundCustomKranix::REPOSITION, .hold = 0.0f},
        {.d = 15.5f, .visible = true, .strafe = true, .step = GroundCustomKranix::REPOSITION, .hold = 0.0f},
        {.d = 46.0f, .visible = true, .strafe = false, .step = GroundCustomKranix::REPOSITION, .hold = 0.5f},
        {.d = 30.0f, .visible = false, .strafe = false, .step = GroundCustomKranix::APPROACH, .hold = 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "d " << c.d << (c.visible ? "" : " unseen"));
        decideAt(c.d, c.visible);
        EXPECT_EQ(robot->walks, 1);
        EXPECT_TRUE(robot->pathFinding);
        EXPECT_EQ(robot->destination, robot->motionDestination);
        if (c.strafe) {
            // The robot stands at the origin with the enemy along +z, so z reads as ground gained
            // and x as the sidestep.
            EXPECT_NEAR(robot->destination.z, 10.0f, 1e-4f) << "10 ahead toward the enemy";
            EXPECT_LE(std::fabs(robot->destination.x), 5.0f);
        } else {
            EXPECT_EQ(robot->destination, enemy->getPos());
        }
        EXPECT_EQ(robot->movementState, c.step);
        if (c.hold > 0.0f) {
            EXPECT_FLOAT_EQ(robot->timeInMovementState, c.hold);
        } else {
            EXPECT_GE(robot->timeInMovementState, 2.0f);
            EXPECT_LE(robot->timeInMovementState, 4.0f);
        }
    }
}

// Exactly 15 away is the near case: a draw above 0.7 stands, else a shuffle of up to 4 ahead or
// back (drawn first) and 6 aside; either way a hold of 2 to 4 s.
TEST_F(GroundRangedTest, AtExactlyFifteenTheRobotStandsOrShuffles) {
    int stood = 0, shuffled = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Random::global().seed(seed);
        // Seeding comes before decideAt, so making the enemy and running its frame must not draw
        // from the global generator, or the twin would no longer match.
        Random twin(seed);
        decideAt(15.0f);
        const bool stands = twin.range(0.0f, 1.0f) > 0.7f;
        if (stands) {
            ++stood;
            EXPECT_EQ(robot->walks, 0);
            EXPECT_EQ(robot->notWalks, 1);
            EXPECT_EQ(robot->stops, 1);
            EXPECT_EQ(robot->motionDestination, NO_DESTINATION);
        } else {
            ++shuffled;
            // These two are drawn only when the robot shuffles. The twin has to skip them when it
            // stands, or the hold time checked below would come from the wrong draw.
            const float ahead = twin.range(-4.0f, 4.0f);
            const float aside = twin.range(-6.0f, 6.0f);
            EXPECT_EQ(robot->walks, 1);
            EXPECT_NEAR(robot->destination.z, ahead, 1e-4f);
            EXPECT_NEAR(robot->destination.x, aside, 1e-4f);
        }
        EXPECT_EQ(robot->movementState, GroundCustomKranix::REPOSITION);
        EXPECT_FLOAT_EQ(robot->timeInMovementState, twin.range(2.0f, 4.0f));
    }
    // Makes sure the 40 seeds reached both branches; with a 0.3 chance of standing, about 12 of
    // them should stand.
    EXPECT_GT(stood, 0);
    EXPECT_GT(shuffled, 0);
}

TEST_F(GroundRangedTest, RepositionEndsOnTimeOnArrivalOrWhenTheEnemyIsLost) {
    struct Case {
        const char* name;
        float hold;
        Vector3 motionDestination;
        bool visible;
        bool decides;
    };
    // The first row is the control, and each other row changes one thing from it. Half a step of
    // hold is used up by the single frame that follows, and a goal 0.4 away counts as reached.
    const Case cases[] = {
        {.name = "under way",
         .hold = 2.0f,
         .motionDestination = {0.0f, 0.0f, 10.0f},
         .visible = true,
         .decides = false},
        {.name = "time used up",
         .hold = STEP / 2.0f,
         .motionDestination = {0.0f, 0.0f, 10.0f},
         .visible = true,
         .decides = true},
        {.name = "arrived",
         .hold = 2.0f,
         .motionDestination = {0.0f, 0.0f, 0.4f},
         .visible = true,
         .decides = true},
        {.name = "enemy lost",
         .hold = 2.0f,
         .motionDestination = {0.0f, 0.0f, 10.0f},
         .visible = false,
         .decides = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        decideAt(30.0f, c.visible);
        // Overwrites the outcome of the decision decideAt has just made, keeping only its enemy,
        // so the row alone sets where the robot stands in its reposition.
        robot->movementState = GroundCustomKranix::REPOSITION;
        robot->timeInMovementState = c.hold;
        robot->motionDestination = c.motionDestination;
        frames(1);
        robot->AIProcessingExtraRanged(enemy);
        // Ending the step only returns to DECIDE; the next move is not chosen in the same call.
        EXPECT_EQ(robot->movementState,
                  c.decides ? GroundCustomKranix::DECIDE : GroundCustomKranix::REPOSITION);
    }
}

// ---- Direct control.

TEST_F(GroundCustomKranixTest, TakingControlStopsAndStartsTheEngineSoundWhenThereIsOne) {
    for (bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "with engine sound" : "without");
        TestGround& robot = makeGround();
        AudioSource* vroom = nullptr;
        if (withSound) {
            vroom = &GameObject::create("vroom", robot.gameObject()).addComponent<AudioSource>();
            // Otherwise the source might start by itself, and the check after takeControl would
            // prove nothing.
            vroom->setPlayOnAwake(false);
            vroom->setClip(AudioClip::create("vroom", 1.0f));
            // The clip lasts one second; looping keeps it from running out, so silence after the
            // release comes from the release.
            vroom->setLoop(true);
            robot.vroomAudioSource = Handle<AudioSource>(*vroom);
        }
        // Taking control must leave this state alone and releasing it must reset it, which could
        // not be told apart from an idle start.
        robot.state = GroundCustomKranix::ENGAGING;
        frames(1);

        robot.takeControl();
        EXPECT_EQ(robot.stops, 1);
        EXPECT_EQ(robot.walks + robot.notWalks, 0);
        EXPECT_EQ(robot.state, GroundCustomKranix::ENGAGING);
        if (vroom) {
            EXPECT_TRUE(vroom->isPlaying());
        }

        robot.releaseControl();
        EXPECT_EQ(robot.state, GroundCustomKranix::IDLE);
        if (vroom) {
            EXPECT_FALSE(vroom->isPlaying());
        }
        Object::destroy(robot.gameObject());
        frames(1);
    }
}

// Any camera movement key drives toward the point the keys give, with the engine sound up.
TEST_F(GroundCustomKranixTest, DrivingFollowsTheCameraMovementKeys) {
    TestGround& robot = makeGround();
    Animator& vroom = stateAnimator(robot.gameObject(), {"VRoomIdle", "VRoomOn05", "VRoomOff2"});
    robot.vroomAnimator = Handle<Animator>(vroom);
    robot.motionTarget = Handle<Transform>(GameObject::create("target").transform());
    Camera& camera = GameObject::create("camera").addComponent<Camera>();
    Transform& aimer = GameObject::create("aimer").transform();
    struct Case {
        std::vector<KeyCode> keys;
        bool drives;
    };
    // The Q row shows that a key outside the four movement keys leaves the robot standing, just as
    // no key does.
    const Case cases[] = {
        {.keys = {}, .drives = false},          {.keys = {KeyCode::W}, .drives = true},
        {.keys = {KeyCode::S}, .drives = true}, {.keys = {KeyCode::A}, .drives = true},
        {.keys = {KeyCode::D}, .drives = true}, {.keys = {KeyCode::Q}, .drives = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keys.size() << " keys, drives " << c.drives);
        for (KeyCode key : c.keys)
            InputDriver::get().pressKey(key);
        // Placed straight below the robot, so its horizontal lead starts at 0. A lead of 10
        // afterwards means the call moved the target, and 0 means it did not push it ahead.
        robot.motionTarget->setPosition({0.0f, -50.0f, 0.0f});
        frames(1);
        robot.resetCounts();
        robot.controlProcessingExtra(camera, aimer);
        EXPECT_EQ(robot.walks, c.drives ? 1 : 0);
        EXPECT_EQ(robot.notWalks, c.drives ? 0 : 1);
        EXPECT_TRUE(vroom.isCurrentState(c.drives ? "VRoomOn05" : "VRoomOff2"));
        const float lead = Utils::getHozDistance(robot.motionTarget->position(), robot.getPos());
        EXPECT_NEAR(lead, c.drives ? 10.0f : 0.0f, 1e-3f);
        // Keys stay down until released, so without this and the extra frame the next row would
        // start with the last row's input.
        for (KeyCode key : c.keys)
            InputDriver::get().releaseKey(key);
        frames(1);
    }
}

TEST_F(GroundCustomKranixTest, MoveOrderStartsTheDrive) {
    TestGround& robot = makeGround();
    robot.moveCommandExtra({5.0f, 0.0f, 5.0f});
    EXPECT_EQ(robot.walks, 1);
}

} // namespace
} // namespace kx::test
