/*
 * Drives a Berserker built from bare parts through its AI, its direct control and its missile
 * defence, and checks the timing of what comes out. SetUp makes the bullet prefab and wires the
 * unit; a test then adds what it needs around it, wakes it and steps the engine through the
 * fixture's helpers. Along the way observe records new bullets as shots with time, gun and
 * direction, and tests compare these records and the unit's state fields with the unit's own
 * constants. Random waits turn many limits into ranges, widened by a few frames because a change
 * is noticed only after the frame that made it.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Berserker.h"
#include "units/presets/BerserkerAntiMissileHandler.h"
#include "units/weapons/AntiMissileShield.h"
#include "units/weapons/Bullet.h"
#include "units/weapons/BulletShooter.h"
#include "units/weapons/ExplosiveTrigger.h"
#include "units/weapons/InterceptionMissile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx::test {
namespace {

// Slack for rounding in sums of frame times. Where an event may also slip to a neighbouring frame,
// STEP is added to it.
constexpr float EPS = 1e-3f;
constexpr float GUN_X = 0.3f; // gun N stands at x = (N - 3) x GUN_X

// An incoming missile's fuse that never goes off.
class Fuse : public ExplosiveTrigger {
public:
    // Doing nothing keeps the incoming object in the scene, so the same missile can be reported
    // again and again.
    void detonate(Collider*) override {}
};

// gun counts from 1 while the unit's arrays count from 0, so gun 3 is entry 2 there. time is that
// of the frame in which the bullet was first seen.
struct Shot {
    float time;
    int gun;
    Vector3 forward;
};

// A Berserker on a frozen body at the origin, facing +z, its five guns 1.5 ahead at height 1.
class BerserkerTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        // A fixed seed gives the same random waits on every run of the test.
        Random::global().seed(77);
        makeSandbox();
        bullet = GameObject::createDormant("TestBullet");
        Bullet& b = bullet->addComponent<Bullet>();
        b.speed = 1.0f; // they stay near their gun, so the gun can be told by the bullet
        // Longer than the waits of a single test added up, so a bullet does not run out while its
        // address still stands in seen.
        b.lifeTime = 30.0f;
        b.damage = 10.0f;
        hitEffect = GameObject::createDormant("Hit");
        b.hitMetalEffect = Handle<GameObject>(hitEffect.get());
        build();
    }

    // Wires the unit by hand and calls init last, when its references are in place. The unit gets
    // only handles to the prefabs; the fixture owns them and has to keep them as long as the unit
    // may fire.
    void build() {
        GameObject& root = GameObject::create("Berserker");
        unit = &root.addComponent<Berserker>();
        GameObject& body = frozenBody(root, *unit, {1.4f, 1.2f, 1.0f});
        unit->motionTarget = Handle<Transform>(childAt(root, "MotionTarget", {0.0f, 0.0f, 50.0f}));
        unit->dirRef = Handle<Transform>(childAt(body, "DirRef", {}));
        Transform& upper = childAt(body, "UpperBodyRef", {0.0f, 1.0f, 0.0f});
        Transform& lower = childAt(body, "LowerBodyRef", {0.0f, 1.0f, 0.0f});
        unit->upperBodyRef = Handle<Transform>(upper);
        unit->lowerBodyRef = Handle<Transform>(lower);
        unit->midShootPoint = Handle<Transform>(childAt(upper.gameObject(), "Mid", {0.0f, 0.5f, 0.0f}));
        for (int i = 0; i < Berserker::GUNS; ++i) {
            // Guns 1 to 3 hang on the upper body, 4 and 5 on the lower one. Both mounts stand at
            // height 1, so the muzzles form one straight row: i = 0 gives (0 - 2) x 0.3 = -0.6 and
            // i = 4 gives 0.6.
            GameObject& mount = i < 3 ? upper.gameObject() : lower.gameObject();
            const std::string n = std::to_string(i + 1);
            Transform& muzzle = childAt(mount, ("ShootPoint" + n).c_str(), {(i - 2) * GUN_X, 0.0f, 1.5f});
            BulletShooter& gun = muzzle.gameObject().addComponent<BulletShooter>();
            gun.bulletPrefab = Handle<GameObject>(bullet.get());
            gun.maxAngle = 30.0f;
            unit->bulletShooter[i] = Handle<BulletShooter>(gun);
            unit->shootPoint[i] = Handle<Transform>(muzzle);
            unit->gunAnimator[i] = Handle<Animator>(stateAnimator(
                muzzle.gameObject(), {BerserkerAnim::CLOSED, BerserkerAnim::OPEN, BerserkerAnim::CLOSE}));
        }
        EnemyDetector& eyes = GameObject::create("Eyes", body).addComponent<EnemyDetector>();
        eyes.transform().setLocalPosition({0.0f, 1.5f, 0.0f});
        // Linked both ways: the detector looks on behalf of the unit, and the unit asks the
        // detector for its enemy.
        eyes.myUnit = Handle<Bot>(unit);
        unit->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(childAt(body, "Top", {0.0f, 0.3f, 0.0f}));
        points.points.emplace_back(body.transform());
        unit->targetPoints = Handle<TargetPoints>(points);
        // The animators from here on each go on an object of their own, as those of the guns sit
        // on the muzzles, so no object carries two of them.
        unit->bodyAnimator = Handle<Animator>(stateAnimator(
            upper.gameObject(), {BerserkerAnim::CLOSED, BerserkerAnim::OPEN, BerserkerAnim::CLOSE}));
        unit->coverLAnimator = Handle<Animator>(
            stateAnimator(body, {BerserkerAnim::CLOSED, BerserkerAnim::OPEN, BerserkerAnim::CLOSE}));
        unit->coverRAnimator = Handle<Animator>(stateAnimator(
            lower.gameObject(), {BerserkerAnim::CLOSED, BerserkerAnim::OPEN, BerserkerAnim::CLOSE}));
        unit->armsAnimator = Handle<Animator>(stateAnimator(
            root, {BerserkerAnim::ARMS_REST, BerserkerAnim::ARMS_ARM, BerserkerAnim::ARMS_DEARM}));
        unit->legsAnimator = Handle<Animator>(stateAnimator(
            GameObject::create("Legs", root),
            {BerserkerAnim::LEGS_IDLE, BerserkerAnim::LEGS_WALK, BerserkerAnim::LEGS_WALK_SLOWLY}));
        unit->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    static TestBot& target(int team, const Vector3& at, float size = 1.0f) {
        return makeTarget("target", team, at, size);
    }

    // Starts over within one test. The records are cleared because a new bullet could be given the
    // address of an old one and pass for already seen. SetUp seeds the generator with its own
    // fixed value, so the given seed has to be set after it.
    void restart(uint64_t seed) {
        engine.loadSceneNow("BerserkerTest", [] {});
        shots.clear();
        seen.clear();
        SetUp();
        Random::global().seed(seed);
    }

    void wake() { wakeNow(*unit); }

    // One frame; new bullets are told apart by the gun they left.
    void observe() override {
        // Dividing by the spacing turns x back into a gun number: -0.6 gives -2 + 3 = 1. Rounding
        // allows for a drift of up to half a spacing, 0.15, which holds as long as the body stays
        // at the origin and a slow bullet is looked at in its first frame. Only bullets below the
        // unit in the hierarchy are found.
        for (Bullet* b : unit->gameObject().getComponentsInChildren<Bullet>())
            if (seen.insert(b).second)
                shots.push_back({now(),
                                 static_cast<int>(std::lround(b->transform().position().x / GUN_X)) + 3,
                                 b->transform().forward()});
    }

    // Shots are recorded in the order they are seen, so the times rise and the gap between
    // neighbours is the gun's wait between two shots. Shots before index from are skipped.
    std::vector<float> timesOf(int gun, size_t from = 0) const {
        std::vector<float> times;
        for (size_t i = from; i < shots.size(); ++i)
            if (shots[i].gun == gun)
                times.push_back(shots[i].time);
        return times;
    }

    std::unique_ptr<GameObject> bullet, hitEffect;
    Berserker* unit = nullptr;
    std::vector<Shot> shots;
    // Entries are compared by address and never dereferenced, so they may outlive their bullets.
    std::set<Bullet*> seen;
};

// The transformation control waits 0 to 0.5 s, the opening 2.5 s: no shot comes sooner.
TEST_F(BerserkerTest, TheFirstShotComesNoSoonerThanTheOpeningAfterFirstSight) {
    // The seeds 3, 20, 37 and 54 lead to different random waits, so the range is tried at more
    // than one point.
    for (uint64_t run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        restart(run * 17u + 3u);
        target(1, {0.0f, 1.0f, 20.0f});
        wake();
        // The clock starts at first sight and not at waking, because the time the detector takes
        // to notice the enemy is no part of the limit.
        ASSERT_TRUE(
            runUntil([&] { return unit->enemyDetector->getClosestVisibleAliveEnemy() != nullptr; }, 2.0f));
        const float sighted = now();
        ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, 6.0f));
        EXPECT_GE(shots.front().time - sighted, Berserker::TRANSFORM_TIME);
        // The upper limit is the opening plus the longest wait of 0.5 s, and four frames for
        // changes that are acted on a frame later.
        EXPECT_LE(shots.front().time - sighted, Berserker::TRANSFORM_TIME + 0.5f + 4 * STEP);
        EXPECT_EQ(shots.front().gun, 1);
    }
}

// Guns start 0.1 s apart and each fires at most once per 0.5 s; the burst lasts 2 to 2.5 s, keeps
// the aim point it started with when a nearer enemy comes, and the next one starts 3 to 4 s after
// it ends.
TEST_F(BerserkerTest, ABurstKeepsItsAimPointAndTiming) {
    TestBot& first = target(1, {0.0f, 1.0f, 20.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return unit->attackState == Berserker::AttackState::BURST; }, 6.0f));
    const float started = now();
    // Compares the transform itself and not a position: the burst holds on to the enemy it began
    // with.
    ASSERT_EQ(unit->attackPoint.get(), &first.transform());
    runFor(0.5f);
    target(1, {1.0f, 1.0f, 12.0f}); // near the line, so the guns turned to it still reach the first
    ASSERT_TRUE(runUntil([&] { return unit->attackState == Berserker::AttackState::READY; }, 3.0f));
    const float ended = now();
    EXPECT_GE(ended - started, Berserker::BURST_MIN - EPS);
    EXPECT_LE(ended - started, Berserker::BURST_MAX + 2 * STEP);
    // nextTimeCanShoot is a point in time and not a countdown, so the length of the rest is its
    // distance from the end of the burst.
    EXPECT_GE(unit->nextTimeCanShoot - ended, Berserker::AI_REST_MIN - EPS);
    EXPECT_LE(unit->nextTimeCanShoot - ended, Berserker::AI_REST_MAX + EPS);

    const Vector3 aimed = first.transform().position();
    for (const Shot& s : shots) {
        const Vector3 from{(s.gun - 3) * GUN_X, 1.0f, 1.5f};
        // One degree is narrow enough to tell the two enemies apart: seen from gun 3 they are
        // about 5 degrees apart, and from gun 5, where they lie closest, still about 4.
        EXPECT_LT(Vector3::angle(s.forward, aimed - from), 1.0f) << "gun " << s.gun << " at " << s.time;
    }
    for (int gun = 1; gun <= Berserker::GUNS; ++gun) {
        SCOPED_TRACE(gun);
        const std::vector<float> times = timesOf(gun);
        // The shortest burst lasts 2 s and gun 5 starts 0.4 s into it, so with 0.5 s between shots
        // it can still fire at 0.4, 0.9, 1.4 and 1.9 s. This is asserted first because front()
        // below needs at least one shot.
        ASSERT_GE(times.size(), 4u);
        EXPECT_NEAR(times.front() - shots.front().time, (gun - 1) * Berserker::GUN_GAP, STEP + EPS);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], Berserker::GUN_RELOAD - EPS);
    }

    // The number of shots so far is also the index of the next one, so shots[burst] is the first
    // shot of the second burst.
    const size_t burst = shots.size();
    ASSERT_TRUE(runUntil([&] { return shots.size() > burst; }, 6.0f));
    EXPECT_GE(shots[burst].time - ended, Berserker::AI_REST_MIN - EPS);
    EXPECT_LE(shots[burst].time - ended, Berserker::AI_REST_MAX + 2 * STEP);
}

// With its enemy gone the burst stops at once, and the rest starts from then.
TEST_F(BerserkerTest, ABurstEndsAtOnceWhenNoEnemyIsSeen) {
    TestBot& enemy = target(1, {0.0f, 1.0f, 20.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return unit->attackState == Berserker::AttackState::BURST; }, 6.0f));
    runFor(0.3f);
    // The enemy dies between two frames, and the single frame after it is all the time the unit
    // gets to react.
    enemy.doDamage(1.0e6f, nullptr);
    frame();
    EXPECT_EQ(unit->attackState, Berserker::AttackState::READY);
    // The rest was set during the frame just run, so up to one step of it may already be gone.
    EXPECT_GE(unit->nextTimeCanShoot - now(), Berserker::AI_REST_MIN - STEP - EPS);
    const size_t fired = shots.size();
    // One second is twice a gun's reload, so a gun still in its burst would show at least one more
    // shot.
    runFor(1.0f);
    EXPECT_EQ(shots.size(), fired);
}

// A team mate on gun 3's line: its shots are skipped, its countdown still runs its 0.5 s, and the
// other guns fire as usual.
TEST_F(BerserkerTest, AShotBlockedByATeamMateIsSkippedButItsGunStillWaits) {
    target(1, {0.0f, 1.0f, 20.0f});
    // The mate has to be small. Gun 2's line runs from x = -0.3 at z = 1.5 to x = 0 at z = 20 and
    // passes z = 10 at about x = -0.16, so a wide mate would block that gun as well.
    target(0, {0.0f, 1.0f, 10.0f}, 0.2f);
    wake();
    ASSERT_TRUE(runUntil([&] { return unit->attackState == Berserker::AttackState::BURST; }, 6.0f));
    std::vector<float> gun3Countdowns;
    for (float t = 0.0f; t < 1.2f; t += STEP) {
        // The countdown falls from frame to frame, so a rise means that the gun's turn came and
        // the full wait was set again, whether or not a bullet left.
        const float before = unit->nextTimeForShooter[2];
        frame();
        if (unit->nextTimeForShooter[2] > before)
            gun3Countdowns.push_back(unit->nextTimeForShooter[2]);
    }
    EXPECT_TRUE(timesOf(3).empty());
    for (int gun : {1, 2, 4, 5})
        EXPECT_FALSE(timesOf(gun).empty()) << gun;
    ASSERT_EQ(gun3Countdowns.size(), 3u); // at 0.2, about 0.72 and 1.24 s
    for (float c : gun3Countdowns)
        EXPECT_NEAR(c, Berserker::GUN_RELOAD, EPS);
}

// Within 20 of its enemy the Berserker stands and turns to it 70% of the time a move is chosen, and
// a stand lasts its 2 to 4 s even when the last walk ended right where it stands.
TEST_F(BerserkerTest, CloseToItsEnemyItMostlyStandsAndTheStandLasts) {
    TestBot& enemy = target(1, {0.0f, 1.0f, 15.0f});
    wake();
    // Enemy and state are set by hand, so the choice can be tested without waiting for a scan.
    unit->enemyDetector->setEnemyOverride(&enemy);
    unit->state = Berserker::State::ENGAGED;
    // Asks for one decision without running a frame, so no time passes between choices. The motion
    // target is first put behind the unit, so it can equal the enemy's position only if this
    // decision moved it there. The legs tell the outcome: idle means a stand, the slow walk a
    // move.
    auto choose = [&](const Vector3& lastWalkEnd) {
        unit->movementState = Berserker::MovementState::CHOOSE;
        unit->motionDestination = lastWalkEnd;
        unit->motionTarget->setPosition({0.0f, 0.0f, -50.0f});
        unit->AIProcessing();
        EXPECT_EQ(unit->movementState, Berserker::MovementState::HOLD);
        const bool stood = unit->legsAnimation == BerserkerAnim::LEGS_IDLE;
        if (stood)
            EXPECT_EQ(unit->motionTarget->position(), enemy.getPos()) << "turns to face it";
        else
            EXPECT_EQ(unit->legsAnimation, BerserkerAnim::LEGS_WALK_SLOWLY);
        return stood;
    };
    int stands = 0;
    constexpr int CHOICES = 400;
    for (int i = 0; i < CHOICES; ++i)
        stands += choose(Vector3::zero()) ? 1 : 0;
    // Over 400 draws at 0.7 the share has a standard deviation of about 0.023, the root of 0.7 x
    // 0.3 / 400, so 0.06 allows for more than two and a half times that.
    EXPECT_NEAR(static_cast<float>(stands) / CHOICES, Berserker::STAND_CHANCE, 0.06f);

    // The last walk is said to have ended at the unit's own position, where a check for arrival
    // would be met at once. The draw is repeated until it is a stand, as only a stand is measured
    // below.
    while (!choose(unit->getPos())) {
    }
    // Read before time moves on: this is the length drawn for the stand, with which the real one
    // is compared.
    const float standing = unit->timeInMovementState;
    const float stoodAt = now();
    ASSERT_TRUE(runUntil([&] { return unit->movementState != Berserker::MovementState::HOLD; }, 5.0f));
    EXPECT_NEAR(now() - stoodAt, standing, STEP + EPS) << "the stand ended early";
    EXPECT_GE(standing, Berserker::WALK_TIME_MIN);
}

// The bar is full with the reload run out, empty at its start, and never leaves [0, 1].
TEST_F(BerserkerTest, TheAmmunitionMeterStaysWithinZeroAndOne) {
    struct Case {
        float reloadLeft;
        float meter;
    };
    // The meter is 1 - reloadLeft / 5.5, held within its range: 2.75 gives 0.5, 7 would give about
    // -0.27 and becomes 0, and -3 would give about 1.55 and becomes 1.
    for (const Case c :
         {Case{7.0f, 0.0f}, Case{5.5f, 0.0f}, Case{2.75f, 0.5f}, Case{0.0f, 1.0f}, Case{-3.0f, 1.0f}}) {
        SCOPED_TRACE(c.reloadLeft);
        unit->TPS_nextTimeCanShoot = c.reloadLeft;
        EXPECT_NEAR(unit->getAmmoMeter(), c.meter, 1e-4f);
    }
}

// Under control attack 1 fires nothing closed or opening; open with the reload run out it fires a
// burst of all five guns and empties the bar, full again 5.5 s later, when the next burst may come.
TEST_F(BerserkerTest, DirectControlFiresOnlyOpenWithTheReloadRunOut) {
    target(1, {0.0f, 1.0f, 20.0f});
    ControlMenu& pad = pilotSeat(*unit);
    wake();
    unit->takeControl();
    // Held from here until control is released, so it is the unit's own state that decides when a
    // shot may come.
    pad.setAttack1(true);
    runFor(1.0f);
    EXPECT_TRUE(shots.empty()) << "fired closed";
    pad.DoTransform();
    ASSERT_TRUE(
        runUntil([&] { return unit->transformState == Berserker::TransformState::TRANSFORMING; }, 0.5f));
    // The state is read after the frame, so a shot in the very frame that ends the opening is
    // accepted. A shot while the unit is still opening is not.
    while (unit->transformState == Berserker::TransformState::TRANSFORMING) {
        frame();
        EXPECT_TRUE(shots.empty() || unit->transformState == Berserker::TransformState::TRANSFORMED)
            << "fired while opening";
    }
    ASSERT_EQ(unit->transformState, Berserker::TransformState::TRANSFORMED);
    ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, 0.5f) || !shots.empty());
    // The reload may have run on by one step before the shot is seen, which is STEP / 5.5 of the
    // bar.
    EXPECT_NEAR(unit->getAmmoMeter(), 0.0f, STEP / Berserker::TPS_RELOAD + EPS);
    const float started = now();
    // Covers the longest burst of 2.5 s, so a late shot of it is not taken for the next burst.
    // About 5.5 - 2.6 = 2.9 s of the reload are then left, within the 4 s allowed below.
    runFor(2.6f);
    for (int gun = 1; gun <= Berserker::GUNS; ++gun)
        EXPECT_GE(timesOf(gun).size(), 4u) << gun;
    const size_t burst = shots.size();
    ASSERT_TRUE(runUntil([&] { return shots.size() > burst; }, 4.0f));
    EXPECT_NEAR(now() - started, Berserker::TPS_RELOAD, 2 * STEP + EPS);
    EXPECT_LT(unit->getAmmoMeter(), 0.05f);

    // Two states part here: the one that controls the transformation is back at closed at once,
    // while the body itself still counts as open.
    unit->releaseControl();
    EXPECT_EQ(unit->state, Berserker::State::IDLE);
    EXPECT_EQ(unit->attackState, Berserker::AttackState::READY);
    EXPECT_EQ(unit->transformControlState, Berserker::TransformControlState::CLOSED);
    EXPECT_EQ(unit->transformState, Berserker::TransformState::TRANSFORMED) << "kept until the AI closes it";
}

// The legs' record follows every change, so control taken from a walking AI stops the legs.
TEST_F(BerserkerTest, ControlTakenFromAWalkingAIStopsTheLegs) {
    ControlMenu& pad = GameObject::create("ControlPad").addComponent<ControlMenu>();
    (void)pad;
    wake();
    unit->setLegsAnimation(BerserkerAnim::LEGS_IDLE, 0.5f, 0.0f);
    unit->moveCommand({0.0f, 0.0f, 30.0f});
    runFor(0.5f);
    // Makes sure that the legs really walk, as otherwise idle legs at the end would prove nothing.
    ASSERT_TRUE(unit->legsAnimator->isCurrentState(BerserkerAnim::LEGS_WALK));
    unit->takeControl();
    Transform& aimer = GameObject::create("Aimer").transform();
    Camera& camera = GameObject::create("Main Camera").addComponent<Camera>();
    // No movement was entered, so the legs have to come to rest; the half second after it gives
    // the animator time to get there.
    unit->controlProcessing(camera, aimer);
    runFor(0.5f);
    EXPECT_TRUE(unit->legsAnimator->isCurrentState(BerserkerAnim::LEGS_IDLE));
}

// An interceptor from point 1 first, else point 2, each at most every 2 s and five times; later
// missiles are ignored. Each goes under the unit, owned by it, after the incoming body.
TEST_F(BerserkerTest, TheHandlerLaunchesAtMostTenInterceptorsOnePerPointEveryTwoSeconds) {
    std::unique_ptr<GameObject> prefab = GameObject::createDormant("Interceptor");
    prefab->addComponent<InterceptionMissile>();
    GameObject& shieldObject = GameObject::create("Shield", unit->mainRgBody->gameObject());
    AntiMissileShield& shield = shieldObject.addComponent<AntiMissileShield>();
    BerserkerAntiMissileHandler& handler = shieldObject.addComponent<BerserkerAntiMissileHandler>();
    shield.antiMissileHandler = Handle<AntiMissileHandler>(handler);
    unit->antiMissileShield = Handle<AntiMissileShield>(shield);
    handler.berserker = Handle<Transform>(unit->transform());
    handler.creationPoint1 = Handle<Transform>(childAt(unit->gameObject(), "P1", {-1.0f, 3.0f, 0.0f}));
    handler.creationPoint2 = Handle<Transform>(childAt(unit->gameObject(), "P2", {1.0f, 3.0f, 0.0f}));
    handler.missilePrefab = Handle<GameObject>(prefab.get());
    // Set before waking, because the shield has the unit's team only once the unit has started;
    // the check after wake shows that it was passed on.
    unit->team = 2;
    wake();
    EXPECT_EQ(shield.team, 2);

    GameObject& incoming = GameObject::create("Incoming");
    Rigidbody& body = incoming.addComponent<Rigidbody>();
    body.setUseGravity(false);
    ExplosiveTrigger& fuse = incoming.addComponent<Fuse>();
    std::vector<std::pair<float, float>> launches; // time, x of the launch point
    std::set<const InterceptionMissile*> known;
    // The missile is reported in every frame, so only the reload and the count hold launches back.
    // Five from a point, 2 s apart, take about 8 s, and the remaining 6 s would bring an eleventh
    // to light.
    for (float t = 0.0f; t < 14.0f; t += STEP) {
        handler.handleMissile(fuse, body);
        frame();
        for (const InterceptionMissile* m : unit->gameObject().getComponentsInChildren<InterceptionMissile>())
            if (known.insert(m).second) {
                // Taken in the first frame the interceptor is seen, while its x is still exactly
                // that of the launch point. The comparison with -1 and 1 further down depends on
                // this.
                launches.emplace_back(now(), m->transform().position().x);
                EXPECT_EQ(m->owner.get(), &unit->transform());
                EXPECT_EQ(m->target.get(), &incoming.transform());
            }
    }
    ASSERT_EQ(launches.size(), 10u);
    // The counts hold what is left at each point, so after five launches from each both stand at
    // 0.
    EXPECT_EQ(handler.count1, 0);
    EXPECT_EQ(handler.count2, 0);
    EXPECT_FLOAT_EQ(launches[0].second, -1.0f) << "point 1 first";
    EXPECT_FLOAT_EQ(launches[1].second, 1.0f);
    for (const float x : {-1.0f, 1.0f}) {
        std::vector<float> times;
        for (const auto& [time, at] : launches)
            if (at == x)
                times.push_back(time);
        ASSERT_EQ(times.size(), 5u) << x;
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], BerserkerAntiMissileHandler::POINT_RELOAD - EPS) << x;
    }
}

} // namespace
} // namespace kx::test
