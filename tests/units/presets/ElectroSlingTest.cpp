/*
 * Follows an ElectroSling through its whole cycle: opening, arming, loading, launching, re-arming,
 * closing and breaking apart at death. The fixture builds the unit during setup, so a test places
 * targets, wakes the unit and lets frames run. Launched projectiles are picked up from the unit's
 * direct children and logged with time and heading. Some tests wait for the AI to get somewhere by
 * itself, while others write the load, the fight step or the arming time directly to isolate one
 * decision. Three values carry most of the state: the transform state, the arming start time,
 * which is negative when nothing is arming, and the active flag of the loaded projectile.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/ElectroSling.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx::test {
namespace {

constexpr float EPS = 1e-3f;
// Launched projectiles are recognised by names that begin with this text, so no other direct child
// of the unit may be named that way.
constexpr const char* SHOT_NAME = "TestSlingShot";

struct Shot {
    float time;
    // The projectile's forward axis in the frame that first shows it, which the aiming tests
    // compare with the line from the muzzle.
    Vector3 direction;
};

// An ElectroSling on a frozen body at the origin, facing +z, its muzzle 1.5 ahead of the turret
// axis at height 1, its wheel hinges on three free bodies.
class ElectroSlingTest : public UnitFixture {
protected:
    // Builds the unit at once, so a test can still change its fields before waking it. The fixed
    // seed makes the random wait before re-arming repeat from run to run.
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(11);
        makeSandbox();
        projectile = GameObject::createDormant(SHOT_NAME);
        build();
    }

    // Creates two separate branches under the body: reference transforms for turret and barrel,
    // and the real turret with its barrel. The muzzle hangs from the second, so turning
    // rotatorCont moves it while rotatorRef stays where it is.
    void build() {
        GameObject& root = GameObject::create("ElectroSling");
        s = &root.addComponent<ElectroSling>();
        GameObject& body = frozenBody(root, *s, {2.0f, 1.0f, 2.0f});
        s->motionTarget = Handle<Transform>(childAt(root, "MotionTarget", {}));
        Transform& ref = childAt(body, "RotatorRef", {0.0f, 1.0f, 0.0f});
        ref.setLocalEulerAngles(ElectroSling::ROTATOR_REST);
        Transform& turret = childAt(body, "Rotator", {0.0f, 1.0f, 0.0f});
        // Takes over just the heading of the rest pose; the reference above gets all three angles.
        turret.setLocalEulerAngles({0.0f, ElectroSling::ROTATOR_REST.y, 0.0f});
        s->rotatorRef = Handle<Transform>(ref);
        s->rotatorCont = Handle<Transform>(turret);
        s->barelRef = Handle<Transform>(childAt(ref.gameObject(), "BarelRef", {}));
        Transform& barrel = childAt(turret.gameObject(), "Barel", {});
        s->barelCont = Handle<Transform>(barrel);
        // The same object as barelCont. The death test expects this one to receive a body of its
        // own.
        s->barel = Handle<GameObject>(barrel.gameObject());
        s->shootRef = Handle<Transform>(childAt(barrel.gameObject(), "ShootRef", {0.0f, 0.0f, 1.5f}));
        GameObject& loaded = childAt(barrel.gameObject(), "ProjectileFull", {0.0f, 0.0f, 1.0f}).gameObject();
        // Switched off means the sling is empty. Tests load it by hand by switching this object
        // on.
        loaded.setActive(false);
        s->projectileFull = Handle<GameObject>(loaded);
        s->projectilePrefab = Handle<GameObject>(projectile.get());
        s->barelAnimator = Handle<Animator>(
            stateAnimator(barrel.gameObject(), {ElectroSlingAnim::IDLE, ElectroSlingAnim::ARM}));
        s->legsAnimator = Handle<Animator>(
            stateAnimator(body, {ElectroSlingAnim::CLOSED, ElectroSlingAnim::OPEN, ElectroSlingAnim::CLOSE}));
        s->shooterAnimator = Handle<Animator>(
            stateAnimator(turret.gameObject(),
                          {ElectroSlingAnim::CLOSED, ElectroSlingAnim::OPEN, ElectroSlingAnim::CLOSE}));
        // The four animators sit on four different objects: barrel, body, turret and root. Their
        // state names must cover the ones the tests ask about.
        s->vroomAnimator = Handle<Animator>(stateAnimator(
            root, {ElectroSlingAnim::VROOM_MUTE, ElectroSlingAnim::VROOM_OFF, ElectroSlingAnim::VROOM_ON}));
        // Follows mainRgBody to attach the wheels, so it has to come after frozenBody() has set up
        // the body.
        buildWheelsAndLegs(root, body, *s->mainRgBody);

        EnemyDetector& eyes = GameObject::create("Eyes", body).addComponent<EnemyDetector>();
        eyes.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
        eyes.myUnit = Handle<Bot>(s);
        s->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(childAt(body, "Top", {0.0f, 0.3f, 0.0f}));
        points.points.emplace_back(body.transform());
        s->targetPoints = Handle<TargetPoints>(points);
        // Last step, once all the handles are filled. As with the droid, 0 is the unit's own team.
        s->init(0, 1.0f, 1.0f, 100.0f, 200.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    // Sets three wheels side by side at x -1, 0 and 1, and adds four bare legs. The legs get no
    // rigid body here, which lets the death test tell that one was added.
    void buildWheelsAndLegs(GameObject& root, GameObject& body, Rigidbody& rb) {
        std::array<Handle<HingeJoint>*, 3> hinges{&s->wheelHinge1, &s->wheelHinge2, &s->wheelHinge3};
        std::array<Handle<HingeJoint>*, 3> joints{&s->wheel1Joint, &s->wheel2Joint, &s->wheel3Joint};
        for (size_t i = 0; i < hinges.size(); ++i) {
            GameObject& wheel =
                childAt(root, "Wheel", {static_cast<float>(i) - 1.0f, 0.0f, -1.0f}).gameObject();
            // The wheels are free bodies tied to a frozen one, so gravity would only pull on the
            // hinges.
            wheel.addComponent<Rigidbody>().setUseGravity(false);
            // One hinge fills two handles, the one whose motor is checked and the one that must be
            // gone after death.
            HingeJoint& hinge = wheel.addComponent<HingeJoint>();
            hinge.setConnectedBody(&rb);
            *hinges[i] = Handle<HingeJoint>(hinge);
            *joints[i] = Handle<HingeJoint>(hinge);
        }
        for (Handle<GameObject>* leg : {&s->leg1, &s->leg2, &s->leg3, &s->leg4})
            *leg = Handle<GameObject>(childAt(body, "Leg", {}).gameObject());
    }

    static TestBot& target(int team, const Vector3& at) { return makeTarget("target", team, at); }

    void wake() { wakeNow(*s); }

    // One frame; a new projectile under the unit has been launched.
    void observe() override {
        Transform& root = s->transform();
        // Looks at direct children alone. The loaded projectile sits deeper, under the barrel, and
        // is not mistaken for a launched one; the set keeps a flying projectile from being logged
        // twice.
        for (size_t i = 0; i < root.childCount(); ++i)
            if (const Transform& t = root.child(i);
                t.gameObject().name().rfind(SHOT_NAME, 0) == 0 && seen.insert(&t).second)
                shots.push_back({now(), t.forward()});
    }

    // Samples the first and third hinges, so a false result means that at least one of those two
    // is off, not that both are.
    bool motorsOn() const { return s->wheelHinge1->useMotor() && s->wheelHinge3->useMotor(); }

    std::unique_ptr<GameObject> projectile;
    ElectroSling* s = nullptr;
    std::vector<Shot> shots;
    std::set<const Transform*> seen;
};

// Opening takes 2 s; arming then starts, the load shows 2 s later and is launched; 1 to 1.5 s
// after the launch the sling re-arms. The bar rises over the arming and is empty after a launch.
TEST_F(ElectroSlingTest, ArmsLaunchesAndRearms) {
    // No order is given: seeing the enemy is enough to make the waking unit open up.
    target(1, {0.0f, 1.0f, 20.0f});
    wake();
    ASSERT_TRUE(
        runUntil([&] { return s->transformState == ElectroSling::TransformState::TRANSFORMING; }, 1.0f));
    EXPECT_TRUE(s->legsAnimator->isCurrentState(ElectroSlingAnim::OPEN));
    const float opening = now();
    ASSERT_TRUE(runUntil([&] { return s->timeStartedArming >= 0.0f; }, ElectroSling::TRANSFORM_TIME + 0.1f));
    EXPECT_NEAR(now() - opening, ElectroSling::TRANSFORM_TIME, 2 * STEP + EPS);
    EXPECT_TRUE(s->shooterAnimator->isCurrentState(ElectroSlingAnim::OPEN));
    EXPECT_TRUE(s->barelAnimator->isCurrentState(ElectroSlingAnim::ARM));
    const float arming = now();
    // Half of the 2 s until the load shows, so the meter should read 0.5. The tolerance covers a
    // few frames of drift.
    runFor(ElectroSling::LOAD_SHOWN_AT / 2.0f);
    EXPECT_NEAR(s->getAmmoMeter(), 0.5f, 0.03f);
    EXPECT_FALSE(s->isLoaded());

    // The load shows 2 s in; the AI launches once its 3 s arming wait is over.
    ASSERT_TRUE(runUntil([&] { return s->isLoaded(); }, ElectroSling::LOAD_SHOWN_AT));
    EXPECT_NEAR(now() - arming, ElectroSling::LOAD_SHOWN_AT, 2 * STEP + EPS);
    EXPECT_FLOAT_EQ(s->getAmmoMeter(), 1.0f);
    ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, ElectroSling::ARMING_TIME));
    EXPECT_NEAR(shots[0].time - arming, ElectroSling::ARMING_TIME, 2 * STEP + EPS);
    EXPECT_FALSE(s->isLoaded());
    // The empty bar has to show in the very frame of the launch, before a new arming begins.
    EXPECT_FLOAT_EQ(s->getAmmoMeter(), 0.0f);
    // The target does not move, so there is no lead and the shot must follow the straight line
    // from the muzzle.
    EXPECT_LT(Vector3::angle(shots[0].direction, Vector3{0.0f, 1.0f, 20.0f} - s->shootRef->position()), 1.0f);

    // A launch puts the start time back below zero. Otherwise this wait would end at once and the
    // lower bound after it would fail.
    ASSERT_TRUE(runUntil([&] { return s->timeStartedArming >= 0.0f; }, ElectroSling::RE_ARM_MAX + 0.1f));
    const float rearm = now();
    EXPECT_GE(rearm - shots[0].time, ElectroSling::RE_ARM_MIN);
    EXPECT_LE(rearm - shots[0].time, ElectroSling::RE_ARM_MAX + 2 * STEP);
    ASSERT_TRUE(runUntil([&] { return shots.size() == 2; }, ElectroSling::ARMING_TIME + 0.1f));
    EXPECT_NEAR(shots[1].time - rearm, ElectroSling::ARMING_TIME, 2 * STEP + EPS);
    EXPECT_EQ(s->transformState, ElectroSling::TransformState::TRANSFORMED);
}

struct GateCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool mateInTheWay;
    bool muzzleTurnedAway;
    // The expected outcome. A refused launch must also leave the projectile loaded.
    bool launches;
};

class ElectroSlingGateTest : public ElectroSlingTest, public ::testing::WithParamInterface<GateCase> {};

// A launch needs the lead point within 30 degrees of the muzzle and no team mate on the line.
TEST_P(ElectroSlingGateTest, LaunchesOnlyClearAndOnTarget) {
    const GateCase& c = GetParam();
    TestBot& enemy = target(1, {0.0f, 1.0f, 20.0f});
    // The enlarged box reaches from -0.5 to 2.5 in height and blocks the level line at height 1.
    // The sight line from the eyes at 2 to the mast at 6 passes it at about 4, so the enemy stays
    // visible.
    if (c.mateInTheWay)
        target(0, {0.0f, 1.0f, 10.0f}).gameObject().getComponent<BoxCollider>()->setSize({3.0f, 3.0f, 1.0f});
    // Seen over the mate's head at its mast, aimed at through the mate's body.
    Transform& mast = childAt(enemy.gameObject(), "Mast", {0.0f, 5.0f, 0.0f});
    mast.gameObject().setLayer(Layers::UNIT_PARTS);
    mast.gameObject().addComponent<BoxCollider>();
    enemy.targetPoints->highestPoint = Handle<Transform>(mast);
    wake();
    ASSERT_TRUE(
        runUntil([&] { return s->transformState == ElectroSling::TransformState::TRANSFORMED; }, 3.0f));
    // Gives the turret time to turn to the target. One second is less than the 2 s a load takes,
    // so nothing has been launched yet.
    runFor(1.0f);
    // Sets up one decision by hand: loaded, about to decide, and with the next arming pushed 1000
    // s away so that it cannot interfere.
    s->projectileFull->setActive(true);
    s->subState = ElectroSling::FightStep::DECIDE;
    s->nextTimeToArm = now() + 1000.0f;
    // Done right before the frame, so the turret has a single frame to turn back from 90 degrees,
    // and the muzzle is still more than 30 off when the decision falls.
    if (c.muzzleTurnedAway)
        s->rotatorCont->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    frame();
    EXPECT_EQ(!shots.empty(), c.launches);
    EXPECT_EQ(s->isLoaded(), !c.launches);
}

// The first case passes both gates and the others close one gate each, so a failure points to the
// gate at fault.
INSTANTIATE_TEST_SUITE_P(Gates, ElectroSlingGateTest,
                         ::testing::Values(GateCase{"Clear", false, false, true},
                                           GateCase{"MateOnTheLine", true, false, false},
                                           GateCase{"MuzzleTurnedAway", false, true, false}),
                         [](const auto& gate) { return std::string(gate.param.name); });

// A target moving 10 per second sideways at 50 is led by 5 horizontally; climbing is ignored.
TEST_F(ElectroSlingTest, LeadsAMovingTargetHorizontally) {
    TestBot& enemy = target(1, {0.0f, 1.0f, 50.0f});
    wake();
    ASSERT_TRUE(
        runUntil([&] { return s->transformState == ElectroSling::TransformState::TRANSFORMED; }, 3.0f));
    s->nextTimeToArm = now() + 1000.0f;
    // A stand-in body of the target's velocity; the target itself stays put.
    GameObject& mover = GameObject::create("Mover");
    // The sling reads the target's velocity from its main body. Swapping in another body gives it
    // a speed to lead while the target's position, and with it the expected aim, stays fixed.
    Rigidbody& moving = mover.addComponent<Rigidbody>();
    moving.setUseGravity(false);
    moving.setVelocity({10.0f, 4.0f, 0.0f});
    enemy.mainRgBody = Handle<Rigidbody>(moving);
    runFor(1.0f); // the turret turns from its rest toward the target
    ASSERT_TRUE(shots.empty());
    // Loading after the turret has settled makes the shot leave without waiting for an arming.
    s->projectileFull->setActive(true);
    ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, 1.0f));
    const Vector3 muzzle = s->shootRef->position();
    const Vector3 aim = enemy.transform().position();
    const float b = Vector3::distance(aim, muzzle);
    // The flight time is the distance over 100. From the muzzle at 1.5 to the target at 50 that is
    // 48.5, so 0.485 s and a lead of 4.85 sideways.
    const Vector3 expected = aim + Vector3(10.0f * b / 100.0f, 0.0f, 0.0f);
    EXPECT_NEAR(b / 10.0f, 5.0f, 0.2f);
    // Had the climb of 4 per second been led as well, the aim would lie 1.94 higher, over 2
    // degrees off, and fail this limit.
    EXPECT_LT(Vector3::angle(shots[0].direction, expected - muzzle), 0.3f);
}

struct ApproachCase {
    float range;
    float distance;
    int state;
};

class ElectroSlingApproachTest : public ElectroSlingTest,
                                 public ::testing::WithParamInterface<ApproachCase> {};

// With a shooting range of 10 an enemy 8 away keeps the unit approaching, 4 away it stops to fight;
// with 50 it stops below 45.
TEST_P(ElectroSlingApproachTest, StopsInsideTheRange) {
    const ApproachCase& c = GetParam();
    // Written after init has run in setup and before the unit wakes, so the first decision already
    // uses the case's range.
    s->shootingRange = c.range;
    target(1, {0.0f, 1.0f, c.distance});
    wake();
    runFor(0.2f);
    EXPECT_EQ(s->state, c.state);
    EXPECT_EQ(motorsOn(), c.state == ElectroSling::State::APPROACH);
}

// The limit lies a fixed 5 inside the range, not at a share of it: 45 is nine tenths of 50, but
// nine tenths of 10 would be 9, and an enemy at 8 would then already stop the unit.
INSTANTIATE_TEST_SUITE_P(Ranges, ElectroSlingApproachTest,
                         ::testing::Values(ApproachCase{10.0f, 8.0f, ElectroSling::State::APPROACH},
                                           ApproachCase{10.0f, 4.0f, ElectroSling::State::FIGHT},
                                           ApproachCase{50.0f, 44.0f, ElectroSling::State::FIGHT},
                                           ApproachCase{50.0f, 46.0f, ElectroSling::State::APPROACH}));

// A move order is ignored while opening; given open, the unit first closes (3 s) and then drives.
TEST_F(ElectroSlingTest, MoveOrdersCloseFirst) {
    target(1, {0.0f, 1.0f, 20.0f});
    wake();
    ASSERT_TRUE(
        runUntil([&] { return s->transformState == ElectroSling::TransformState::TRANSFORMING; }, 1.0f));
    s->moveCommand({30.0f, 0.0f, 0.0f});
    EXPECT_EQ(s->state, ElectroSling::State::FIGHT);
    // An ignored order must leave no trace, or the unit might drive off later to a place it was
    // never sent.
    EXPECT_EQ(s->moveCommandDestination, Vector3::zero());
    ASSERT_TRUE(runUntil([&] { return s->transformState == ElectroSling::TransformState::TRANSFORMED; },
                         ElectroSling::TRANSFORM_TIME + STEP));
    s->moveCommand({30.0f, 0.0f, 0.0f});
    EXPECT_EQ(s->state, ElectroSling::State::TAKING_ORDER_FORM);
    const float ordered = now();
    ASSERT_TRUE(runUntil([&] { return s->state == ElectroSling::State::FOLLOWING_ORDER; },
                         ElectroSling::DETRANSFORM_TIME + 0.2f));
    // The order's frame and the next still count down the closing.
    EXPECT_NEAR(now() - ordered, ElectroSling::DETRANSFORM_TIME, 4 * STEP + EPS);
    EXPECT_TRUE(s->legsAnimator->isCurrentState(ElectroSlingAnim::CLOSE));
    EXPECT_TRUE(s->shooterAnimator->isCurrentState(ElectroSlingAnim::CLOSE));
    EXPECT_EQ(s->rotatorRef->localEulerAngles().y, 270.0f) << "turret not sent back to rest";
    // The motors start in the frame after the state changes, not together with it.
    frame();
    EXPECT_TRUE(motorsOn());
}

// Under control: attack 1 launches only open and loaded; the empty sling arms by itself; the
// engine sound follows the form and the driving; releasing control leaves the AI idle.
TEST_F(ElectroSlingTest, DirectControl) {
    target(1, {0.0f, 1.0f, 20.0f});
    ControlMenu& pad = pilotSeat(*s);
    wake();
    s->takeControl();
    // Stays pressed through the opening and arming below, so the shot can leave as soon as the
    // load shows.
    pad.setAttack1(true);
    runFor(1.0f);
    EXPECT_TRUE(shots.empty()) << "fired while closed";
    EXPECT_LT(s->timeStartedArming, 0.0f);
    EXPECT_TRUE(s->vroomAnimator->isCurrentState(ElectroSlingAnim::VROOM_OFF));
    EXPECT_FALSE(motorsOn());
    pad.DoTransform();
    ASSERT_TRUE(runUntil([&] { return s->transformState == ElectroSling::TransformState::TRANSFORMED; },
                         ElectroSling::TRANSFORM_TIME + 0.1f));
    EXPECT_TRUE(s->vroomAnimator->isCurrentState(ElectroSlingAnim::VROOM_OFF))
        << "sound changed while transforming";
    ASSERT_TRUE(runUntil([&] { return s->timeStartedArming >= 0.0f; }, 2 * STEP));
    const float arming = now();
    ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, ElectroSling::LOAD_SHOWN_AT + 0.1f));
    // The pilot's shot goes at 2 s, when the load appears. The AI waits until 3 s.
    EXPECT_NEAR(now() - arming, ElectroSling::LOAD_SHOWN_AT, 2 * STEP + EPS);
    pad.setAttack1(false);
    // Covers the pause before re-arming and the 2 s of loading; attack 1 is now released, so the
    // load has to stay.
    ASSERT_TRUE(runUntil([&] { return s->isLoaded(); }, 4.0f));
    runFor(0.5f);
    EXPECT_EQ(shots.size(), 1u) << "launched without attack 1";
    pad.DoDeTransform();
    frame();
    EXPECT_EQ(s->transformState, ElectroSling::TransformState::RETURNING);
    ASSERT_TRUE(runUntil([&] { return s->transformState == ElectroSling::TransformState::NORMAL; },
                         ElectroSling::DETRANSFORM_TIME + 0.1f));
    frame();
    EXPECT_TRUE(s->vroomAnimator->isCurrentState(ElectroSlingAnim::VROOM_OFF));
    s->releaseControl();
    EXPECT_EQ(s->state, ElectroSling::State::IDLE);
}

// At death the legs and the barrel come loose, the barrel spinning; the wheel joints, animators
// and the loaded projectile go.
TEST_F(ElectroSlingTest, DeathLoosensLegsAndBarrel) {
    wake();
    // Loaded by hand, so that the disappearance of the projectile at death can be checked.
    s->projectileFull->setActive(true);
    // Twice the initial health, so one blow is enough to kill.
    s->doDamage(ElectroSling::INIT_HEALTH * 2.0f, nullptr);
    ASSERT_FALSE(s->isAlive());
    // Runs the engine directly for one frame, in which pending destruction takes effect; handles
    // to destroyed objects then test false.
    engine.runFrame(STEP);
    for (const Handle<GameObject>* part : {&s->leg1, &s->leg2, &s->leg3, &s->leg4, &s->barel}) {
        const Rigidbody* body = (*part)->getComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->mass(), ElectroSling::WRECK_MASS);
    }
    EXPECT_GT(s->barel->getComponent<Rigidbody>()->angularVelocity().magnitude(), 0.0f);
    EXPECT_FALSE(s->wheel1Joint || s->wheel2Joint || s->wheel3Joint);
    EXPECT_FALSE(s->legsAnimator || s->barelAnimator || s->shooterAnimator);
    EXPECT_FALSE(s->projectileFull);
}

// Meter: full while loaded; else empty without an arming, else half the seconds since it started.
TEST_F(ElectroSlingTest, TheAmmunitionMeter) {
    wake();
    // The longest case starts its arming 5 s ago. Without this lead time that moment would be
    // negative, which stands for no arming.
    runFor(6.0f);
    struct Case {
        float startedAgo; // negative: no arming
        bool loaded;
        float meter;
    };
    // One second of arming gives 0.5, while 5 s would give 2.5 and is capped at 1. The last two
    // cases show that a loaded projectile overrides the clock, even with no arming at all.
    for (const Case c : {Case{-1.0f, false, 0.0f}, Case{1.0f, false, 0.5f}, Case{5.0f, false, 1.0f},
                         Case{0.5f, true, 1.0f}, Case{-1.0f, true, 1.0f}}) {
        SCOPED_TRACE(c.startedAgo);
        s->timeStartedArming = c.startedAgo < 0.0f ? -1.0f : now() - c.startedAgo;
        s->projectileFull->setActive(c.loaded);
        EXPECT_NEAR(s->getAmmoMeter(), c.meter, 1e-4f);
    }
}

} // namespace
} // namespace kx::test
