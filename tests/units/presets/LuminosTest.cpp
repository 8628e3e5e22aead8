/*
 * Exercises the Luminos's beam, its opening and closing, its aim and its choice between standing
 * and walking in a small simulated scene. The fixture builds the unit from bare parts and wires
 * them to its fields, with the beam as a component that is switched on and off. Tests wake the
 * unit, then let it act on an enemy, drive it through a pilot's pad or call shoot directly, and
 * step frames while they watch timers, forms and animations. A shot sets a chain of delayed steps
 * going, and much of the code checks that these run on time or are cancelled. Some tests destroy
 * the unit and build another midway, so the fixture's pointers can change during a test.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "robots/weapons/PlasmaBeam.h"
#include "units/control/ControlMenu.h"
#include "units/core/BotDamageTaker.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Luminos.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

namespace kx::test {
namespace {

constexpr float EPS = 1e-3f;

// A Luminos on a frozen body at the origin, facing +z, its muzzle 1.2 ahead of the pivot.
class LuminosTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(7);
        map = &makeSandbox();
        build();
    }

    // Tests that destroy the unit call this again for a new one. It overwrites l and beam, so
    // pointers or references to the old parts must not be kept across the call.
    void build() {
        GameObject& root = GameObject::create("Luminos");
        l = &root.addComponent<Luminos>();
        GameObject& body = frozenBody(root, *l);
        body.addComponent<BotDamageTaker>().bot = Handle<Bot>(l);
        l->motionTarget = Handle<Transform>(partAt(root, "MotionTarget", {}).transform());
        // rotatorRef and bodyRotator start at the same place, but the muzzle and glow hang under
        // the second. Aiming can therefore turn the reference without moving the beam along with
        // it.
        l->rotatorRef = Handle<Transform>(partAt(body, "RotatorRef", {0.0f, 0.3f, 0.3f}).transform());
        GameObject& rotator = partAt(body, "BodyRotator", {0.0f, 0.3f, 0.3f});
        l->bodyRotator = Handle<Transform>(rotator.transform());
        GameObject& muzzle = partAt(rotator, "PlasmaBeam", {0.0f, 0.0f, 1.2f});
        beam = &muzzle.addComponent<PlasmaBeam>();
        beam->ownerBot = Handle<Bot>(l);
        // The beam starts switched off, so burning() reads false until a shot turns it on.
        beam->setEnabled(false);
        l->plasmaBeam = Handle<PlasmaBeam>(beam);
        // The loop takes each plate by reference, so the handles in the unit's own array are the
        // ones filled in.
        for (Handle<Animator>& plate : l->frontShield)
            plate = Handle<Animator>(
                stateAnimator(partAt(body, "FrontShield", {}),
                              {LuminosAnim::FRONT_SHIELD_REST, LuminosAnim::FRONT_SHIELD_OUT1,
                               LuminosAnim::FRONT_SHIELD_OUT2, LuminosAnim::FRONT_SHIELD_IN}));
        for (Handle<Animator>* side : {&l->shield1, &l->shield2})
            *side = Handle<Animator>(stateAnimator(
                partAt(body, "Shield", {}),
                {LuminosAnim::SHIELD_REST, LuminosAnim::SHIELD_CLOSE, LuminosAnim::SHIELD_OPEN}));
        l->frame = Handle<Animator>(
            stateAnimator(partAt(body, "Frame", {}),
                          {LuminosAnim::FRAME_REST, LuminosAnim::FRAME_OUT, LuminosAnim::FRAME_IN}));
        l->glow = Handle<Animator>(
            stateAnimator(partAt(rotator, "Glow", {}),
                          {LuminosAnim::GLOW_REST, LuminosAnim::GLOW_UP, LuminosAnim::GLOW_DOWN}));
        l->rotator = Handle<Animator>(stateAnimator(partAt(rotator, "Barrel", {}),
                                                    {LuminosAnim::ROTATOR_IDLE, LuminosAnim::ROTATOR_SHOOT}));
        l->legsAnimator = Handle<Animator>(
            stateAnimator(partAt(body, "Legs", {}), {LuminosAnim::LEGS_IDLE, LuminosAnim::LEGS_WALK}));
        AudioSource& charge = body.addComponent<AudioSource>();
        charge.setClip(AudioClip::create("charge", Luminos::BEAM_ON_DELAY));
        l->powerUpSound = Handle<AudioSource>(charge);

        EnemyDetector& eyes = partAt(body, "Eyes", {0.0f, 1.5f, 0.0f}).addComponent<EnemyDetector>();
        eyes.myUnit = Handle<Bot>(l);
        l->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(l->rotatorRef.get());
        points.points.emplace_back(body.transform());
        l->targetPoints = Handle<TargetPoints>(points);
        // Comes after the handles are set, as init may need them.
        l->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    // A shootable enemy, woken so it can be seen.
    TestBot& victim(const Vector3& at) {
        // Health and target points are set before init here too. The damage taker ties hits on
        // this object to the bot.
        TestBot& u = makeUnit("victim", 1, at);
        u.baseHealth = 1000.0f;
        u.gameObject().addComponent<BotDamageTaker>().bot = Handle<Bot>(u);
        TargetPoints& points = u.gameObject().addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(u.transform());
        points.points.emplace_back(u.transform());
        u.targetPoints = Handle<TargetPoints>(points);
        u.init(1, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        return u;
    }

    void wake() { wakeNow(*l); }

    // A beam that burns is a beam component that is enabled; there is no separate flag.
    bool burning() const { return beam->enabled(); }

    Map* map = nullptr;
    Luminos* l = nullptr;
    PlasmaBeam* beam = nullptr;
};

// The AI opens on first sight and fires only open, 2 s or more after it; the beam then burns from
// 1 s to 3 s after the shot; the unit closes 4 s after it and reopens once 10 s have passed.
TEST_F(LuminosTest, TheAIFiresOnlyOpenAndTheBeamBurnsFromOneToThreeSeconds) {
    victim({0.0f, 0.0f, 8.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return l->state == Luminos::State::ENGAGED; }, 1.0f));
    const float seen = now();
    // timeTillCanShoot is below zero until the first shot and jumps above it when one is fired, so
    // its sign marks the shot. The check inside runs on each frame, so a shot fired while the unit
    // is not open fails at that frame.
    ASSERT_TRUE(runUntil(
        [&] {
            EXPECT_TRUE(l->timeTillCanShoot < 0.0f ||
                        l->transformState == Luminos::TransformState::TRANSFORMED)
                << "a shot while not open";
            return l->timeTillCanShoot > 0.0f;
        },
        4.0f));
    const float shot = now();
    // Opening starts no earlier than the first sight of the enemy and has to finish before the
    // shot.
    EXPECT_GE(shot - seen, Luminos::TRANSFORM_TIME);
    EXPECT_EQ(l->transformState, Luminos::TransformState::TRANSFORMED);
    EXPECT_TRUE(l->rotator->isCurrentState(LuminosAnim::ROTATOR_SHOOT));
    EXPECT_NEAR(l->timeForShooting, shot + Luminos::STAY_OPEN_TIME, EPS);

    struct Sample {
        float at;
        bool on;
    };
    // The samples lie 0.1 s on either side of the two moments, 1 s and 3 s, at which the beam
    // should switch.
    for (const Sample s :
         {Sample{0.9f, false}, Sample{1.1f, true}, Sample{2.9f, true}, Sample{3.1f, false}}) {
        // Each run is measured from the shot to the next sample, so rounding to whole frames does
        // not add up over the samples.
        runFor(shot + s.at - now());
        EXPECT_EQ(burning(), s.on) << s.at << " s after the shot";
    }
    ASSERT_TRUE(runUntil([&] { return l->transformState == Luminos::TransformState::RETURNING; }, 1.5f));
    EXPECT_NEAR(now() - shot, Luminos::STAY_OPEN_TIME, 2 * STEP);
    // The closing began 4 s after the shot, so reopening at 10 s is about 6 s away and fits within
    // the limit of 8.
    ASSERT_TRUE(runUntil([&] { return l->transformState == Luminos::TransformState::TRANSFORMING; }, 8.0f));
    EXPECT_NEAR(now() - shot, Luminos::RELOAD_TIME, 2 * STEP);
}

// Every cut-off puts the beam out at once and cancels the shot's pending steps, whether the beam
// already burns (1.5 s after the shot) or is still charging (0.5 s).
struct CutOff {
    const char* name;
    // May be null when the unit needs no preparation. An empty std::function tests as false, and
    // calling it would throw, so the test checks it first.
    std::function<void(LuminosTest&, Luminos&, ControlMenu&)> before; // ahead of the shot
    std::function<void(Luminos&, ControlMenu&)> cut;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter.
// Otherwise a failure would show raw bytes.
void PrintTo(const CutOff& c, std::ostream* os) {
    *os << c.name;
}

// The second value is how many seconds after the shot the cut comes.
class LuminosCutOffTest : public LuminosTest,
                          public ::testing::WithParamInterface<std::tuple<CutOff, float>> {};

TEST_P(LuminosCutOffTest, PutsTheBeamOutAndCancelsItsSteps) {
    const auto& [c, cutAt] = GetParam();
    ControlMenu& pad = pilotSeat(*l);
    wake();
    if (c.before)
        c.before(*this, *l, pad);
    // Fired directly, with no enemy and without waiting for the unit to open, so the timing rests
    // on this call alone.
    l->shoot();
    runFor(cutAt);
    // Confirms the starting point before the cut: at 0.5 s the beam is still off, at 1.5 s it is
    // on.
    EXPECT_EQ(burning(), cutAt > Luminos::BEAM_ON_DELAY);
    c.cut(*l, pad);
    engine.runFrame(STEP);
    EXPECT_FALSE(burning());
    // The barrel may still be blending back to idle one frame after the cut, so a transition is
    // accepted as well.
    EXPECT_TRUE(l->rotator->isCurrentState(LuminosAnim::ROTATOR_IDLE) || l->rotator->isInTransition());
    // Runs on until 1 s past the time the beam would have gone off, whichever moment was cut. A
    // step that had escaped the cancelling would have fired by then.
    EXPECT_TRUE(runUntil([&] { return burning(); }, Luminos::BEAM_OFF_DELAY + 1.0f - cutAt) == false)
        << "a cancelled step switched the beam on";
}

// The ways to interrupt a shot. Releasing control needs control to be taken first, and a
// detransform request needs a unit that has been asked to open, so these two rows have a
// preparation step.
const CutOff CUT_OFFS[] = {
    {"MoveOrder", nullptr,
     [](Luminos& u, ControlMenu&) {
         u.moveCommand({0.0f, 0.0f, -20.0f});
     }},
    {"TakeControl", nullptr, [](Luminos& u, ControlMenu&) { u.takeControl(); }},
    {"ReleaseControl", [](LuminosTest&, Luminos& u, ControlMenu&) { u.takeControl(); },
     [](Luminos& u, ControlMenu&) { u.releaseControl(); }},
    {"Death", nullptr, [](Luminos& u, ControlMenu&) { u.doDamage(u.health + 1.0f, nullptr); }},
    {"DeTransformRequest",
     [](LuminosTest&, Luminos& u, ControlMenu& pad) {
         u.takeControl();
         pad.DoTransform();
     },
     [](Luminos&, ControlMenu& pad) { pad.DoDeTransform(); }},
};

// Joins the row's name and the phase, as in DeathWhileCharging. The threshold of 1 s separates the
// two cut times, so a new time on the same side would give two tests the same name.
std::string cutOffName(const ::testing::TestParamInfo<std::tuple<CutOff, float>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) > 1.0f ? "WhileBurning" : "WhileCharging");
}

// Pairs each of the five rows with both times, which makes ten tests.
INSTANTIATE_TEST_SUITE_P(Luminos, LuminosCutOffTest,
                         ::testing::Combine(::testing::ValuesIn(CUT_OFFS), ::testing::Values(0.5f, 1.5f)),
                         cutOffName);

// Opening plays its steps at their delays; a detransform request while opening cancels the steps
// still pending, and the closing that follows plays its own in full.
TEST_F(LuminosTest, ADetransformRequestCancelsTheOpeningStepsStillPending) {
    ControlMenu& pad = pilotSeat(*l);
    wake();
    l->takeControl();
    pad.DoTransform();
    engine.runFrame(STEP);
    ASSERT_EQ(l->transformState, Luminos::TransformState::TRANSFORMING);
    const float opened = now();
    EXPECT_TRUE(l->shield1->isCurrentState(LuminosAnim::SHIELD_CLOSE));
    // Just past the first front step: the plates have moved out while the frame, whose step comes
    // later, is still at rest. The request below thus falls between two steps.
    runFor(Luminos::FRONT_OUT1_DELAY + 2 * STEP);
    EXPECT_TRUE(l->frontShield[4]->isCurrentState(LuminosAnim::FRONT_SHIELD_OUT1));
    EXPECT_TRUE(l->frame->isCurrentState(LuminosAnim::FRAME_REST));

    pad.DoDeTransform();
    // Stops one frame before the opening would be complete. The frame and the glow must still be
    // at rest, though their steps have come due by then.
    runFor(opened + Luminos::TRANSFORM_TIME - STEP - now());
    EXPECT_TRUE(l->frontShield[4]->isCurrentState(LuminosAnim::FRONT_SHIELD_OUT1))
        << "a cancelled step played";
    EXPECT_TRUE(l->frame->isCurrentState(LuminosAnim::FRAME_REST));
    EXPECT_TRUE(l->glow->isCurrentState(LuminosAnim::GLOW_REST));

    // The request does not cut the opening time short: the unit stays in TRANSFORMING for its full
    // length and only then starts to close.
    ASSERT_TRUE(runUntil([&] { return l->transformState == Luminos::TransformState::RETURNING; }, 3 * STEP));
    const float closing = now();
    EXPECT_TRUE(l->frame->isCurrentState(LuminosAnim::FRAME_IN));
    ASSERT_TRUE(runUntil([&] { return l->shield2->isCurrentState(LuminosAnim::SHIELD_OPEN); },
                         Luminos::DETRANSFORM_TIME));
    // Closing counts its delays from its own start and not from the request.
    EXPECT_NEAR(now() - closing, Luminos::SHIELD_OPEN_DELAY, 2 * STEP);
    EXPECT_TRUE(l->frontShield[0]->isCurrentState(LuminosAnim::FRONT_SHIELD_IN));
}

// Losing the enemy cuts the shot off only once the unit's idle delay has passed.
TEST_F(LuminosTest, LosingTheEnemyCutsTheShotOffAfterTheIdleDelay) {
    TestBot& enemy = victim({0.0f, 0.0f, 8.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return l->state == Luminos::State::ENGAGED; }, 1.0f));
    // Fired by the test, so that the shot's start is known and the beam is sure to burn 1.2 s
    // later.
    l->shoot();
    runFor(1.2f);
    ASSERT_TRUE(burning());
    enemy.doDamage(enemy.health + 1.0f, nullptr);
    const float lost = now();
    // Left alone the beam would burn until 3 s after the shot, which is 1.8 s from here. Going out
    // within 1.5 s therefore has to come from the lost enemy.
    ASSERT_TRUE(runUntil([&] { return !burning(); }, 1.5f));
    EXPECT_EQ(l->state, Luminos::State::IDLE);
    EXPECT_NEAR(now() - lost, l->timeNoEnemyToIdle, 2 * STEP);
    EXPECT_FALSE(runUntil([&] { return burning(); }, 2.0f));
}

// Stopping a shot must not stop the unit's other routines: a move order or a take-over while the
// battle wake-up is pending still lets the unit wake.
TEST_F(LuminosTest, ACutOffBeforeTheWakeUpLeavesTheUnitToWake) {
    for (const bool takeOver : {false, true}) {
        SCOPED_TRACE(takeOver);
        // The frame after this lets the destroyed unit go before the next is built. Each pass
        // needs a unit that has not yet woken.
        Object::destroy(l->gameObject());
        engine.runFrame(STEP);
        build();
        engine.runFrame(STEP);
        // Starts the real wake-up with its delay in place of the fixture's wake(). The order on
        // the next line comes before any frame runs, so the wake-up is still pending.
        l->activateForBattle();
        takeOver ? l->takeControl() : l->moveCommand({0.0f, 0.0f, 10.0f});
        // The delay can be as long as MAX_ACTIVATION_DELAY, so the unit must be awake after that
        // long plus two frames.
        runFor(Bot::MAX_ACTIVATION_DELAY + 2 * STEP);
        EXPECT_TRUE(l->active) << "frozen all battle";
    }
}

// Whatever the target, the aim reference keeps only a local pitch between 55 up (305) and 40 down.
TEST_F(LuminosTest, TheAimPitchStaysWithinItsLimits) {
    // Covers targets far above and below, behind and straight to the side, plus one nearly level
    // with the pivot that needs hardly any pitch.
    for (const Vector3& target :
         {Vector3{0.0f, 100.0f, 1.0f}, Vector3{0.0f, -100.0f, 1.0f}, Vector3{0.0f, 5.0f, -3.0f},
          Vector3{3.0f, -5.0f, -3.0f}, Vector3{0.0f, 0.3f, 20.0f}, Vector3{-20.0f, 2.0f, 0.0f}}) {
        SCOPED_TRACE(target.y);
        l->setRotatorRef(target);
        const Vector3 e = l->rotatorRef->localEulerAngles();
        // Angles are read from 0 to 360, so 55 up appears as 305. The allowed range wraps through
        // zero and takes two comparisons joined by "or".
        EXPECT_TRUE(e.x <= Luminos::MAX_PITCH_DOWN + EPS || e.x >= Luminos::MAX_PITCH_UP - EPS) << e.x;
        EXPECT_NEAR(e.y, 0.0f, EPS);
        EXPECT_NEAR(e.z, 0.0f, EPS);
    }
    struct Case {
        float in, out;
    };
    // The angle is first brought into 0 to 360, so -10 becomes 350 and 370 becomes 10. Those
    // outside the limits go to one of them, split at 180: 179 gives 40 and 180 gives 305.
    for (const Case c :
         {Case{0.0f, 0.0f}, Case{40.0f, 40.0f}, Case{41.0f, 40.0f}, Case{179.0f, 40.0f}, Case{180.0f, 305.0f},
          Case{304.0f, 305.0f}, Case{350.0f, 350.0f}, Case{-10.0f, 350.0f}, Case{370.0f, 10.0f}})
        EXPECT_FLOAT_EQ(Luminos::limitPitch(c.in), c.out) << c.in;
}

// Under control the attack fires only open, and then not again for 10 s, while the bar runs from 0
// to 1; the body turns to the aim while the rotator shows the shot.
TEST_F(LuminosTest, DirectControlFiresEveryTenSecondsAndTheBarRefills) {
    ControlMenu& pad = pilotSeat(*l);
    wake();
    l->takeControl();
    // The attack stays held to the end of the test, so the form and the reload time alone decide
    // when a shot comes.
    pad.setAttack1(true);
    runFor(0.5f);
    EXPECT_LT(l->timeTillCanShoot, 0.0f) << "fired closed";
    EXPECT_FLOAT_EQ(l->getAmmoMeter(), 1.0f);

    pad.DoTransform();
    ASSERT_TRUE(runUntil([&] { return l->timeTillCanShoot > 0.0f; }, Luminos::TRANSFORM_TIME + 2 * STEP));
    EXPECT_EQ(l->transformState, Luminos::TransformState::TRANSFORMED);
    const float first = now();
    EXPECT_NEAR(l->getAmmoMeter(), 0.0f, EPS);
    engine.runFrame(STEP);
    // The body turns towards its motion target, so a target placed more than 10 away shows that
    // the aim has been passed on to it.
    EXPECT_GT(Vector3::distance(l->motionTarget->position(), l->getPos()), 10.0f) << "not turned to the aim";
    for (const float at : {2.5f, 5.0f, 7.5f}) {
        runFor(first + at - now());
        // After 2.5 of 10 s the bar should read 0.25. The tolerance is what it gains in one frame.
        EXPECT_NEAR(l->getAmmoMeter(), at / Luminos::RELOAD_TIME, STEP / Luminos::RELOAD_TIME + EPS);
    }
    float second = 0.0f;
    ASSERT_TRUE(runUntil(
        [&] {
            // The timer counts down and is at about 2.5 when this wait begins. Only a new shot
            // brings it back near 10, so a value within two frames of that marks the second one.
            if (l->timeTillCanShoot > Luminos::RELOAD_TIME - 2 * STEP)
                second = now();
            return second > 0.0f;
        },
        3.0f));
    EXPECT_GE(second - first, Luminos::RELOAD_TIME - EPS);
    EXPECT_LE(second - first, Luminos::RELOAD_TIME + 2 * STEP);

    // Three reload times would give 1 - 3 = -2, which must read as 0.
    l->timeTillCanShoot = 3.0f * Luminos::RELOAD_TIME;
    EXPECT_FLOAT_EQ(l->getAmmoMeter(), 0.0f) << "the bar is clamped";
}

// Within 10 of an enemy seen from the muzzle and in range it stands facing it; farther, out of
// range or behind a wall it walks up to it.
TEST_F(LuminosTest, ItStandsNearASeenEnemyAndWalksOtherwise) {
    struct Case {
        float distance;
        float range;
        bool wall;
        bool walks;
    };
    // The first row meets all three conditions for standing. The others break one each: 14 is
    // farther than 10, a range of 6 falls short of 8, and a wall blocks the muzzle.
    for (const Case c : {Case{8.0f, 50.0f, false, false}, Case{14.0f, 50.0f, false, true},
                         Case{8.0f, 6.0f, false, true}, Case{8.0f, 50.0f, true, true}}) {
        SCOPED_TRACE(c.distance);
        SCOPED_TRACE(c.wall);
        // The units of the previous row go first, then a frame runs, and only then is the registry
        // cleared and a new unit built. The loop needs the registry as it was.
        Object::destroy(l->gameObject());
        for (Bot* u : Bot::getUnits())
            Object::destroy(u->gameObject());
        engine.runFrame(STEP);
        Bot::clearRepo();
        build();
        // Set after build() so that it replaces the range init gave the unit.
        l->shootingRange = c.range;
        TestBot& enemy = victim({0.0f, 0.0f, c.distance});
        GameObject* w = nullptr;
        if (c.wall) {
            w = &GameObject::create("wall");
            // The wall hides the enemy from the muzzle but not from the eyes. Its top is at 0.6,
            // while the line from the eyes at 1.5 down to the enemy at 8 passes it at about 0.94.
            // The unit still engages, but has no clear shot.
            w->transform().setPosition({0.0f, 0.3f, 3.0f});
            w->transform().setLocalScale({0.6f, 0.6f, 0.2f});
            w->addComponent<BoxCollider>();
        }
        wake();
        ASSERT_TRUE(runUntil(
            [&] {
                return l->state == Luminos::State::ENGAGED &&
                       l->movementState == Luminos::MovementState::HOLD;
            },
            1.5f));
        EXPECT_EQ(l->pathFinding, c.walks);
        // The enemy's position is the destination whether the unit walks or stands; only
        // pathFinding tells the two apart.
        EXPECT_EQ(l->destination, enemy.getPos());
        EXPECT_TRUE(
            l->legsAnimator->isCurrentState(c.walks ? LuminosAnim::LEGS_WALK : LuminosAnim::LEGS_IDLE));
        // The clean-up at the top of the loop removes only units, so the wall has to be taken away
        // here or it would stand in the way of a later row.
        if (w)
            Object::destroy(*w);
    }
}

} // namespace
} // namespace kx::test
