/*
 * Exercises the Ironfist's punch, shells, change of form, move orders, ammunition bar, death and
 * fire explosion in a small simulated scene. The fixture assembles the unit from bare parts and
 * wires them to its fields by hand. Tests then typically lay ground, place an enemy or seat a
 * pilot, wake the unit and step frames until it reaches a state. Times come from the scene clock,
 * so checks on durations usually allow a frame or two of slack. Some tests also overwrite the
 * unit's own timers and form, which gives them known waits in place of random ones.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "foundation/core/Utils.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/core/BotDamageTaker.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Ironfist.h"
#include "units/presets/IronfistExplosionCont.h"
#include "units/presets/IronfistExplosionCreator.h"
#include "units/weapons/Explosion2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kx::test {
namespace {

// Tolerance for values that should agree up to rounding. Checks that depend on which frame an
// event falls in use multiples of STEP instead.
constexpr float EPS = 1e-3f;

// An Ironfist on a frozen body at the origin facing +z, its muzzle 1.5 ahead of the turret's
// axis; the ground lies under it only once a test lays it.
class IronfistTest : public UnitFixture {
protected:
    // The bot registry and the random generator are global, so both are reset before the unit is
    // built. The fixed seed makes draws from that generator repeat from run to run.
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(5);
        makeSandbox();
        build();
    }

    // Wires up the parts the tests and the unit work with, and calls init last, once the
    // references are in place. A new part that init might need has to be added above that call.
    void build() {
        GameObject& root = GameObject::create("Ironfist");
        u = &root.addComponent<Ironfist>();
        GameObject& body = frozenBody(root, *u);
        u->motionTarget = Handle<Transform>(partAt(root, "MotionTarget", {}).transform());
        u->turretRef = Handle<Transform>(partAt(body, "TurretRef", {0.0f, 1.0f, 0.0f}).transform());
        // The muzzle hangs under turretRef, not under the body, so it swings round with the turret
        // when that turns to aim.
        u->missilePos = Handle<Transform>(
            partAt(u->turretRef->gameObject(), "MissilePos", {0.0f, 0.0f, 1.5f}).transform());
        buildAnimators(body);
        // The loop runs over pointers to the unit's handles, so the assignment at its end fills
        // the fields themselves and not copies.
        for (Handle<HingeJoint>* wheel : {&u->wheel1, &u->wheel2, &u->wheel3, &u->wheel4}) {
            GameObject& w = partAt(root, "Wheel", {0.0f, -1.0f, 0.0f});
            Rigidbody& wb = w.addComponent<Rigidbody>();
            // Without gravity and with all axes frozen, the wheels cannot drag on the body through
            // their hinges. The tests read only whether the motors are switched on.
            wb.setUseGravity(false);
            wb.setConstraints(FreezeAll);
            HingeJoint& hinge = w.addComponent<HingeJoint>();
            // This reads mainRgBody, so the wheels can be hung only after frozenBody has been
            // called on the unit.
            hinge.setConnectedBody(u->mainRgBody.get());
            *wheel = Handle<HingeJoint>(hinge);
        }
        for (Handle<Collider>* limb :
             {&u->footCoolider1, &u->footCoolider2, &u->fistCoolider1, &u->fistCoolider2})
            *limb =
                Handle<Collider>(partAt(body, "Limb", {0.0f, -0.3f, 0.0f}).addComponent<SphereCollider>());
        // The list gets a single collider, which the tests reach as element 0 to see it go off and
        // come back on during the return to walker form.
        u->toDisableForTrans.emplace_back(partAt(body, "Leafs", {}).addComponent<BoxCollider>());
        // The foot setters start inactive, so finding them active after the unit's death shows
        // that dying switched them on.
        for (Handle<GameObject>* setter : {&u->footSetterL, &u->footSetterR}) {
            GameObject& o = partAt(body, "FootSetter", {});
            o.setActive(false);
            *setter = Handle<GameObject>(o);
        }
        // Detector and unit refer to each other: the detector must know whose eyes it is, and the
        // unit must know where to ask for enemies.
        EnemyDetector& eyes = partAt(body, "Eyes", {0.0f, 1.5f, 0.0f}).addComponent<EnemyDetector>();
        eyes.myUnit = Handle<Bot>(u);
        u->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(u->turretRef.get());
        points.points.emplace_back(body.transform());
        u->targetPoints = Handle<TargetPoints>(points);
        u->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    // Gives each animator field its own part with a state animator made from the listed state
    // names. A state that a test checks with isCurrentState has to be in the list for its part.
    void buildAnimators(GameObject& body) {
        auto on = [&](const char* name, std::initializer_list<const char*> states) {
            return Handle<Animator>(stateAnimator(partAt(body, name, {}), states));
        };
        u->legsAnimator =
            on("Legs", {IronfistAnim::LEGS_IDLE, IronfistAnim::LEGS_WALK, IronfistAnim::LEGS_WALK_FAST,
                        IronfistAnim::LEGS_IN, IronfistAnim::LEGS_OUT});
        u->armsAnimator = on("Arms", {IronfistAnim::ARMS_IDLE, IronfistAnim::ARMS_FIRE_PUNCH,
                                      IronfistAnim::ARMS_IN, IronfistAnim::ARMS_OUT});
        // These seven fold in the same way and share one set of states, yet each gets a separate
        // object, so one can play without moving the others.
        for (Handle<Animator>* a :
             {&u->footLAnimator, &u->footRAnimator, &u->fistLAnimator, &u->fistRAnimator, &u->headAnimator,
              &u->backLeafs1Animator, &u->backLeafs2Animator})
            *a = on("Folding", {IronfistAnim::REST, IronfistAnim::CLOSE, IronfistAnim::OPEN});
        u->turretAnimator = on("Turret", {IronfistAnim::CLOSED, IronfistAnim::OPEN, IronfistAnim::CLOSE1,
                                          IronfistAnim::CLOSE2, IronfistAnim::SHOOT});
        u->turretHandsAnimator = on("Hands", {IronfistAnim::REST, IronfistAnim::OUT1, IronfistAnim::IN1,
                                              IronfistAnim::OUT2, IronfistAnim::IN2});
        u->frontLeafsAnimator =
            on("FrontLeafs", {IronfistAnim::REST, IronfistAnim::OPEN1, IronfistAnim::CLOSE2,
                              IronfistAnim::OPEN2, IronfistAnim::CLOSE1});
        u->camAnchorAnimator = on("CamAnchor", {IronfistAnim::REST, IronfistAnim::CAM_ANCHOR_TRANSFORM,
                                                IronfistAnim::CAM_ANCHOR_DETRANSFORM});
        u->vroomAnimator =
            on("Vroom", {IronfistAnim::VROOM_MUTE, IronfistAnim::VROOM_OFF, IronfistAnim::VROOM_ON});
    }

    // Ground whose top lies `depth` below the body's centre.
    static void ground(float depth) {
        GameObject& g = GameObject::create("Ground");
        g.setLayer(Layers::GROUND);
        // The slab is 1 thick and is placed by its centre, so half of that is added to the depth.
        // For a depth of 1.5 the centre lies at -2 and the top at -1.5.
        g.transform().setPosition({0.0f, -depth - 0.5f, 0.0f});
        g.addComponent<BoxCollider>().setSize({200.0f, 1.0f, 200.0f});
    }

    static TestBot& enemy(const Vector3& at) {
        TestBot& e = makeTarget("enemy", 1, at);
        e.gameObject().addComponent<BotDamageTaker>().bot = Handle<Bot>(e);
        return e;
    }

    // At `distance` from the origin, `degrees` to the right of straight ahead.
    static Vector3 ahead(float distance, float degrees = 0.0f) {
        // Degrees become radians, then sine gives the sideways part and cosine the forward part. A
        // distance of 20 at 40 degrees gives about (12.9, 0, 15.3); at 0 degrees it is (0, 0, 20).
        const float a = degrees * 3.14159265f / 180.0f;
        return {distance * std::sin(a), 0.0f, distance * std::cos(a)};
    }

    void wake() { wakeNow(*u); }

    // True only with all four motors running, so a false result means that at least one of them is
    // off.
    bool motorsOn() const {
        return u->wheel1->useMotor() && u->wheel2->useMotor() && u->wheel3->useMotor() &&
               u->wheel4->useMotor();
    }

    // Reads the arms' animation and not the unit's subState, so a test can check the two against
    // each other.
    bool punching() const { return u->armsAnimator->isCurrentState(IronfistAnim::ARMS_FIRE_PUNCH); }

    // The first and last scene times at which a flag was seen set, from now for `seconds`.
    struct Window {
        // Scene time does not go below zero, so -1 can stand for a flag that was never seen set.
        float first = -1.0f;
        float last = -1.0f;
    };
    // Steps a frame first and samples both flags after it, so the earliest time it can record is
    // one STEP after the call. Results add up over calls: passing the same windows again keeps
    // first and moves last on, which lets a test pause to check something else midway.
    void watch(float seconds, Window& force, Window& torque) {
        for (float t = 0.0f; t < seconds; t += STEP) {
            engine.runFrame(STEP);
            for (auto [flag, w] :
                 {std::pair{u->punchDownForce, &force}, std::pair{u->punchDownTorque, &torque}})
                if (flag) {
                    // Only the first sighting sets first, while each later one overwrites last. A
                    // flag that drops out and returns therefore still gives one window spanning
                    // both.
                    if (w->first < 0.0f)
                        w->first = now();
                    w->last = now();
                }
        }
    }

    // Points at a component owned by its game object in the scene; the fixture does not delete it.
    Ironfist* u = nullptr;
};

// One row of the punch table: where the enemy stands, how deep the ground lies, and whether a
// punch should follow.
struct PunchCase {
    const char* name;
    float distance;
    float degrees; // off straight ahead
    float groundBelow;
    bool punches;
};

class IronfistPunchTest : public IronfistTest, public ::testing::WithParamInterface<PunchCase> {};

// A punch needs the enemy within 8 and within 10 degrees of the heading, and something to stand on
// within 2 below; without one the walker closes in and keeps its form (the enemy is within 15).
TEST_P(IronfistPunchTest, APunchNeedsRangeHeadingAndGround) {
    const PunchCase& c = GetParam();
    ground(c.groundBelow);
    enemy(ahead(c.distance, c.degrees));
    wake();
    // A punch lasts 2.5 s, so one that begins within this second is still running at its end and
    // can be read straight from the state.
    runFor(1.0f);
    EXPECT_EQ(punching(), c.punches);
    EXPECT_EQ(u->subState == Ironfist::WalkerStep::PUNCHING, c.punches);
    // These hold in the rows without a punch too. They show that the unit did see the enemy and is
    // fighting on foot, so only the punch's own conditions held it back.
    EXPECT_EQ(u->state, Ironfist::State::WALKER_FIGHT);
    EXPECT_EQ(u->transformState, Ironfist::TransformState::NORMAL);
    EXPECT_FALSE(u->needToTransform);
}

// Each failing row breaks one limit and keeps to the other two: 8.5 is past the range of 8, 12
// degrees past the 10 allowed, and ground 2.5 down past the 2 allowed. The row's name becomes part
// of the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, IronfistPunchTest,
                         ::testing::Values(PunchCase{"InRange", 7.5f, 0.0f, 1.5f, true},
                                           PunchCase{"TooFar", 8.5f, 0.0f, 1.5f, false},
                                           PunchCase{"NearlyAhead", 6.0f, 8.0f, 1.5f, true},
                                           PunchCase{"OffAhead", 6.0f, 12.0f, 1.5f, false},
                                           PunchCase{"OffTheGround", 6.0f, 0.0f, 2.5f, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The AI's punch presses the body down for its 2.5 s and tips it forward from 0.5 to 1.5 s in; the
// next one may come 4 to 5 s after it.
TEST_F(IronfistTest, TheAIPunchPressesDownAndTipsInItsWindow) {
    ground(1.0f);
    enemy(ahead(6.0f));
    wake();
    ASSERT_TRUE(runUntil([&] { return u->subState == Ironfist::WalkerStep::PUNCHING; }, 1.0f));
    const float start = now();
    // The gap is drawn at random, so only its range can be checked: the lower bound may be hit
    // exactly, the upper one may not.
    EXPECT_GE(u->nextTimeFirePunch - start, Ironfist::PUNCH_GAP_MIN);
    EXPECT_LT(u->nextTimeFirePunch - start, Ironfist::PUNCH_GAP_MAX);
    EXPECT_TRUE(u->legsAnimator->isCurrentState(IronfistAnim::LEGS_IDLE));
    Window force, torque;
    // Three seconds outlast the 2.5 s punch but end before the next one can come at 4 s, so the
    // windows hold a single punch.
    watch(3.0f, force, torque);
    // watch steps before it samples, so one STEP is the earliest result possible. Getting it means
    // the body was being pressed down from the punch's first frame on.
    EXPECT_NEAR(force.first - start, STEP, EPS);
    EXPECT_NEAR(force.last - start, Ironfist::PUNCH_TIME, 2 * STEP);
    EXPECT_NEAR(torque.first - start, 0.5f, 2 * STEP);
    EXPECT_NEAR(torque.last - start, 1.5f, 2 * STEP);
    EXPECT_EQ(u->subState, Ironfist::WalkerStep::WALKING) << "no walk on after the punch";
}

// Under control attack 1 punches in the walker form only when on the ground; it tips the body from
// 1 to 2 s in and never presses it down, and the bar refills over 4.5 s.
TEST_F(IronfistTest, AControlledPunchOnlyTipsAndRefillsItsBar) {
    // No ground is laid yet, so the attack held through the first half second has nothing to stand
    // on and must do nothing.
    ControlMenu& pad = pilotSeat(*u);
    wake();
    u->takeControl();
    pad.setAttack1(true);
    runFor(0.5f);
    EXPECT_FALSE(punching()) << "punched in the air";
    // The attack is still held when the ground appears, so the punch starts without a new press.
    // It is released right after, so that no second punch follows.
    ground(1.0f);
    ASSERT_TRUE(runUntil([&] { return punching(); }, 0.5f));
    pad.setAttack1(false);
    const float start = now();
    EXPECT_NEAR(u->nextTimeFirePunch, start + Ironfist::TPS_PUNCH_GAP, EPS);
    EXPECT_NEAR(u->getAmmoMeter(), 0.0f, EPS);
    Window force, torque;
    // Half of the 4.5 s gap is 2.25 s, when the bar should stand at 0.5. The tolerance is what the
    // bar gains in one frame.
    watch(Ironfist::TPS_PUNCH_GAP / 2.0f, force, torque);
    EXPECT_NEAR(u->getAmmoMeter(), 0.5f, STEP / Ironfist::TPS_PUNCH_GAP + EPS);
    // Goes on with the same windows to 3.25 s after the start, well past the end of the tip at 2
    // s, so a late push or a second tip would show.
    watch(1.0f, force, torque);
    // A negative first means the flag was not set in any frame that was watched.
    EXPECT_LT(force.first, 0.0f);
    EXPECT_NEAR(torque.first - start, Ironfist::TPS_TIP_START, 2 * STEP);
    EXPECT_NEAR(torque.last - start, Ironfist::TPS_TIP_END, 2 * STEP);
}

// The turret form may only begin 2 s before the next punch is allowed: 2 s into a 4 s AI wait, and
// 2.5 s after a controlled punch.
TEST_F(IronfistTest, TheTurretFormWaitsForThePunch) {
    ground(1.0f);
    // At 20 the enemy is beyond 15, so the unit wants its turret form and only the pending punch
    // can delay the change.
    enemy(ahead(20.0f));
    wake();
    const float punched = now();
    // Replaces the random wait with exactly 4 s, so the moment of the change can be worked out: 4
    // less 2 gives 2 s from now.
    u->nextTimeFirePunch = punched + 4.0f;
    ASSERT_TRUE(runUntil([&] { return u->state == Ironfist::State::TURRET_FIGHT; }, 1.5f));
    // The wish to change is read one frame after the fight state has switched. By then
    // needToTransform is set, while the form itself must still be the walker's.
    engine.runFrame(STEP);
    EXPECT_TRUE(u->needToTransform);
    EXPECT_EQ(u->transformState, Ironfist::TransformState::NORMAL);
    ASSERT_TRUE(runUntil([&] { return u->transformState == Ironfist::TransformState::TRANSFORMING; }, 3.0f));
    EXPECT_NEAR(now() - punched, 4.0f - Ironfist::PUNCH_BEFORE_TRANSFORM, 2 * STEP);
    EXPECT_TRUE(u->camAnchorAnimator->isCurrentState(IronfistAnim::CAM_ANCHOR_TRANSFORM));
    EXPECT_FALSE(u->footCoolider1->enabled()) << "feet still down";
}

TEST_F(IronfistTest, TheTurretFormWaitsForAControlledPunch) {
    ControlMenu& pad = pilotSeat(*u);
    ground(1.0f);
    wake();
    u->takeControl();
    pad.setAttack1(true);
    ASSERT_TRUE(runUntil([&] { return punching(); }, 0.5f));
    const float punched = now();
    pad.setAttack1(false);
    // The change is asked for just after the punch has begun. The request must be kept until 4.5
    // less 2, so 2.5 s after the punch, and not be dropped.
    pad.DoTransform();
    ASSERT_TRUE(runUntil([&] { return u->transformState == Ironfist::TransformState::TRANSFORMING; }, 3.0f));
    EXPECT_NEAR(now() - punched, Ironfist::TPS_PUNCH_GAP - Ironfist::PUNCH_BEFORE_TRANSFORM, 2 * STEP);
}

// From 10 to 15 the current form holds, whichever it is; beyond 15 the turret, below 10 the walker.
TEST_F(IronfistTest, BetweenTenAndFifteenTheFormHolds) {
    ground(1.0f);
    TestBot& e = enemy(ahead(12.0f));
    wake();
    runFor(3.0f);
    EXPECT_EQ(u->transformState, Ironfist::TransformState::NORMAL);
    EXPECT_EQ(u->state, Ironfist::State::WALKER_FIGHT);

    e.transform().setPosition(ahead(16.0f));
    // The limit allows for the longest delay before the change plus time for the change itself.
    ASSERT_TRUE(runUntil([&] { return u->transformState == Ironfist::TransformState::TRANSFORMED; },
                         Ironfist::TURRET_DELAY_MAX + 4.0f));
    // The same 12 at which the walker stayed a walker now has to leave the turret a turret, so the
    // outcome depends on the form and not on the distance alone.
    e.transform().setPosition(ahead(12.0f));
    runFor(3.0f);
    EXPECT_EQ(u->transformState, Ironfist::TransformState::TRANSFORMED);
    EXPECT_EQ(u->state, Ironfist::State::TURRET_FIGHT);
    EXPECT_TRUE(motorsOn()) << "the turret stopped driving at the enemy";

    e.transform().setPosition(ahead(9.0f));
    ASSERT_TRUE(runUntil([&] { return u->transformState == Ironfist::TransformState::RETURNING; }, 1.0f));
    EXPECT_EQ(u->state, Ironfist::State::WALKER_FIGHT);
    EXPECT_FALSE(motorsOn());
    EXPECT_TRUE(u->camAnchorAnimator->isCurrentState(IronfistAnim::CAM_ANCHOR_DETRANSFORM));
    EXPECT_FALSE(u->toDisableForTrans[0]->enabled());
    // The feet and the listed collider come back only when the return is complete, so they are
    // checked after the form reads NORMAL again.
    ASSERT_TRUE(runUntil([&] { return u->transformState == Ironfist::TransformState::NORMAL; },
                         Ironfist::DETRANSFORM_TIME + STEP));
    EXPECT_TRUE(u->footCoolider1->enabled());
    EXPECT_TRUE(u->toDisableForTrans[0]->enabled());
}

// The turret fires at the enemy's first target point once aimed, then every 2 to 2.5 s.
TEST_F(IronfistTest, TheTurretFiresShellsAtTheEnemy) {
    // The unit is given a handle made from the raw pointer, while the test keeps the template
    // itself in this variable until it ends.
    auto shell = GameObject::createDormant("TestShell");
    u->missilePrefab = Handle<GameObject>(shell.get());
    ground(1.0f);
    // The enemy stands 40 degrees off the heading, so the turret has to turn before it may fire
    // and the aim check below means something.
    enemy(ahead(20.0f, 40.0f));
    wake();
    // nextTimeShoot turning positive is the sign of the first shell.
    ASSERT_TRUE(runUntil([&] { return u->nextTimeShoot > 0.0f; }, 6.0f));
    const float first = now();
    // The turret is compared by heading only. It stands 1 above the target, which over 20 is a
    // slope of about 2.9 degrees and would by itself break the limit of 1, so the height is
    // flattened out first.
    const Vector3 toEnemy = ahead(20.0f, 40.0f) - u->turretRef->position();
    EXPECT_LT(Vector3::angle(u->turretRef->forward(), Utils::convToHoz(toEnemy)), 1.0f);
    EXPECT_TRUE(u->turretAnimator->isCurrentState(IronfistAnim::SHOOT));
    EXPECT_GE(u->nextTimeShoot - first, Ironfist::SHOT_GAP_MIN);
    EXPECT_LT(u->nextTimeShoot - first, Ironfist::SHOT_GAP_MAX);
    const float next = u->nextTimeShoot;
    ASSERT_TRUE(runUntil([&] { return u->nextTimeShoot > next; }, 3.0f));
    // The unit may notice that the wait is over up to one REPLAN late, so that interval is added
    // to the usual two frames.
    EXPECT_NEAR(now(), next, Ironfist::REPLAN + 2 * STEP) << "a second shell late";
}

// A move order, however short, changes to the turret form and drives on the wheels; at its end
// the motors stop and the walker returns.
TEST_F(IronfistTest, AMoveOrderAlwaysDrivesTheTurret) {
    ground(1.0f);
    wake();
    u->moveCommand({0.5f, 0.0f, 0.0f});
    // Checked before any frame has run: the order itself sets the state and starts the motors,
    // ahead of the change of form.
    EXPECT_EQ(u->state, Ironfist::State::TAKING_ORDER_FORM);
    EXPECT_TRUE(motorsOn());
    ASSERT_TRUE(
        runUntil([&] { return u->transformState == Ironfist::TransformState::TRANSFORMING; }, 2 * STEP));
    ASSERT_TRUE(runUntil([&] { return u->state != Ironfist::State::TAKING_ORDER_FORM; },
                         Ironfist::TRANSFORM_TIME + 2 * STEP));
    EXPECT_EQ(u->transformState, Ironfist::TransformState::TRANSFORMED);
    EXPECT_TRUE(motorsOn());
    // The goal is only 0.5 away, so once the change is done the order counts as finished within
    // two frames.
    ASSERT_TRUE(runUntil([&] { return u->state == Ironfist::State::IDLE; }, 2 * STEP));
    EXPECT_FALSE(motorsOn());
    ASSERT_TRUE(runUntil([&] { return u->transformState == Ironfist::TransformState::RETURNING; }, 2 * STEP));

    // This order arrives while the unit is on its way back to the walker. It must finish that
    // return and then change again, hence the sum of both times below. The body is frozen and
    // cannot cover the 20, so the order is still being followed at the end.
    u->moveCommand({0.0f, 0.0f, 20.0f});
    EXPECT_EQ(u->state, Ironfist::State::TAKING_ORDER_FORM) << "an order while changing form";
    runFor(Ironfist::DETRANSFORM_TIME + Ironfist::TRANSFORM_TIME + 0.5f);
    EXPECT_EQ(u->state, Ironfist::State::FOLLOWING_ORDER);
    EXPECT_TRUE(motorsOn());
}

// Walker form and its return: the punch's 4.5 s; turret form and the change to it: the shell's
// 2.25 s; a longer wait (an AI punch) reads empty.
TEST_F(IronfistTest, TheAmmunitionBarFollowsTheForm) {
    wake();
    using Form = Ironfist::TransformState;
    // The bar reads 1 less the wait over the gap, held between 0 and 1. A punch 1.125 s away gives
    // 1 - 1.125 / 4.5 = 0.75, and one 5 s away would fall below zero and reads 0. Rows that set
    // both timers would come out differently if the wrong one were used.
    struct Case {
        int form;
        float punchIn, shotIn, meter;
    };
    for (const Case c :
         {Case{Form::NORMAL, 4.5f, -1.0f, 0.0f}, Case{Form::NORMAL, 2.25f, -1.0f, 0.5f},
          Case{Form::RETURNING, 1.125f, 2.0f, 0.75f}, Case{Form::NORMAL, 5.0f, -1.0f, 0.0f},
          Case{Form::NORMAL, -0.1f, 2.0f, 1.0f}, Case{Form::TRANSFORMED, 4.0f, 1.125f, 0.5f},
          Case{Form::TRANSFORMING, -1.0f, 2.25f, 0.0f}, Case{Form::TRANSFORMED, 4.0f, -0.1f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.punchIn << " " << c.shotIn);
        // The fields are written directly and no frame runs inside the loop, so the clock stands
        // still and the unit cannot change them before the bar is read.
        u->transformState = c.form;
        u->nextTimeFirePunch = now() + c.punchIn;
        u->nextTimeShoot = now() + c.shotIn;
        EXPECT_NEAR(u->getAmmoMeter(), c.meter, 1e-4f);
    }
}

// Dying mid-punch ends the punch's push and tip at once, from the AI as from direct control; the
// wreck's animators go, its wheels coast and its feet grip.
TEST_F(IronfistTest, DeathEndsThePunchForces) {
    ground(1.0f);
    enemy(ahead(6.0f));
    wake();
    // The tip starts 0.5 s into the punch, while the press is on as well, so death comes with both
    // forces at work.
    ASSERT_TRUE(runUntil([&] { return u->punchDownTorque; }, 2.0f));
    u->doDamage(Ironfist::INIT_HEALTH + 1.0f, nullptr);
    // The frozen body could not move whatever acted on it. Freeing it lets any push or tip left
    // over after death show up as speed.
    u->mainRgBody->setConstraints(0);
    runFor(1.0f);
    EXPECT_FALSE(u->punchDownForce);
    EXPECT_FALSE(u->punchDownTorque);
    EXPECT_NEAR(u->mainRgBody->velocity().magnitude(), 0.0f, EPS) << "pressed down after death";
    EXPECT_NEAR(u->mainRgBody->angularVelocity().magnitude(), 0.0f, EPS) << "tipped after death";
    // The handles turn false once the animators they point to are gone.
    EXPECT_FALSE(u->legsAnimator);
    EXPECT_FALSE(u->frontLeafsAnimator);
    EXPECT_FALSE(motorsOn());
    EXPECT_TRUE(u->footSetterL->activeSelf());
    EXPECT_TRUE(u->footSetterR->activeSelf());
}

TEST_F(IronfistTest, DeathEndsAControlledPunchsTip) {
    ControlMenu& pad = pilotSeat(*u);
    ground(1.0f);
    wake();
    u->takeControl();
    pad.setAttack1(true);
    // Under control the tip starts 1 s after the punch, so the wait is long enough to reach it.
    // The press is not checked here, as a controlled punch has none.
    ASSERT_TRUE(runUntil([&] { return u->punchDownTorque; }, 2.0f));
    u->doDamage(Ironfist::INIT_HEALTH + 1.0f, nullptr);
    u->mainRgBody->setConstraints(0);
    runFor(1.0f);
    EXPECT_FALSE(u->punchDownTorque) << "the pilot's window outlived the unit";
    EXPECT_NEAR(u->mainRgBody->angularVelocity().magnitude(), 0.0f, EPS);
}

// The fire explosion lands 2.5 ahead on the ground plane of a tilted body, faces its heading, is
// owned by the unit and hits by the unit's damage; a body facing straight down sets it off in place.
TEST_F(IronfistTest, TheFireExplosionLandsAheadOnTheGroundPlane) {
    auto prefab = GameObject::createDormant("Fire");
    // The template is inactive, so a copy found active below must have been switched on by the
    // creator.
    prefab->setActive(false);
    // The blast is made as a child of the template, so each copy carries its own as child 0, where
    // the checks look for it.
    GameObject& blastObject = GameObject::create("Blast", *prefab);
    Explosion2& blast = blastObject.addComponent<Explosion2>();
    blast.damage = 100.0f;
    blast.lifeTime = 1.0f;
    prefab->addComponent<IronfistExplosionCont>().explosionScript = Handle<Explosion2>(blast);
    u->damageMultiplier = 2.0f;

    GameObject& creatorObject = partAt(u->mainRgBody->gameObject(), "FireCreator", {});
    // The object is off while the creator is added and its fields are filled in. Switching it on
    // is what sets off an explosion, so that has to wait until the references are set.
    creatorObject.setActive(false);
    IronfistExplosionCreator& creator = creatorObject.addComponent<IronfistExplosionCreator>();
    creator.botScript = Handle<Bot>(u);
    creator.owner = Handle<Transform>(u->transform());
    creator.mainBody = Handle<Transform>(u->mainRgBody->transform());
    creator.fireExplosionPrefab = Handle<GameObject>(prefab.get());

    struct Case {
        float pitch; // degrees, nose down
        Vector3 at;
    };
    // Nose down by 30 the heading still points along +z once flattened, and the full 2.5 is
    // measured along the ground, not the 2.17 that the tilted direction would reach. At 90 no
    // heading is left after flattening, so the fire stays at the origin.
    for (const Case c : {Case{30.0f, {0.0f, 0.0f, IronfistExplosionCreator::AHEAD}}, Case{90.0f, {}}}) {
        SCOPED_TRACE(c.pitch);
        u->mainRgBody->transform().setRotation(Quaternion::euler({c.pitch, 0.0f, 0.0f}));
        // A new child goes to the end of the list, so the old count is also the index of the fire
        // just made.
        const size_t before = u->transform().childCount();
        creatorObject.setActive(true);
        // Switched off again so that the next row can set it off by switching it on.
        creatorObject.setActive(false);
        ASSERT_EQ(u->transform().childCount(), before + 1);
        const Transform& fire = u->transform().child(before);
        EXPECT_TRUE(fire.gameObject().activeSelf());
        EXPECT_NEAR((fire.position() - c.at).magnitude(), 0.0f, EPS);
        // A body facing straight down has no heading on the ground, so there is no direction to
        // compare.
        if (c.pitch < 90.0f) {
            EXPECT_NEAR(Vector3::angle(fire.forward(), Vector3::forward()), 0.0f, 0.1f);
        }
        const Explosion2& copy = *fire.child(0).getComponent<Explosion2>();
        // The blast's 100 times the unit's multiplier of 2.
        EXPECT_FLOAT_EQ(copy.damage, 200.0f);
        EXPECT_EQ(copy.owner.get(), &u->transform());
    }
}

} // namespace
} // namespace kx::test
