#include "tests/support/UnitTestKit.h"

#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Turtle.h"
#include "units/weapons/Bullet.h"
#include "units/weapons/BulletShooter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx::test {
namespace {

constexpr float EPS = 1e-3f;
constexpr float GUN_X = 0.3f; // guns 1, 2 and 3 stand at x = -0.3, 0 and 0.3

struct Shot {
    float time;
    int gun;
};

// A Turtle on a frozen body at the origin, facing +z with its guns 1.5 ahead at height 1; its
// turret reference turns at once, so the guns' own turning rate is all the aiming takes.
class TurtleTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(99);
        makeSandbox();
        bullet = GameObject::createDormant("TestBullet");
        Bullet& b = bullet->addComponent<Bullet>();
        b.speed = 1.0f; // they stay near their gun, so the gun can be told by the bullet
        b.lifeTime = 10.0f;
        b.damage = 10.0f;
        hitEffect = GameObject::createDormant("Hit");
        b.hitMetalEffect = Handle<GameObject>(hitEffect.get());
        build();
    }

    static AnimatorControllerRef controller(std::initializer_list<const char*> names) {
        auto c = std::make_shared<AnimatorController>();
        c->layers.emplace_back();
        for (const char* name : names) {
            AnimatorState s;
            s.name = name;
            c->layers.back().states.push_back(s);
        }
        return c;
    }

    void build() {
        GameObject& root = GameObject::create("Turtle");
        turtle = &root.addComponent<Turtle>();
        GameObject& body = frozenBody(root, *turtle, {2.0f, 1.0f, 2.0f});
        GameObject& turret = GameObject::create("UpperBody", root);
        Rigidbody& turretBody = turret.addComponent<Rigidbody>();
        turretBody.setUseGravity(false);
        turretBody.setConstraints(FreezeAll);
        turtle->upperBody = Handle<Rigidbody>(turretBody);
        turtle->motionTarget = Handle<Transform>(childAt(root, "MotionTarget", {0.0f, 0.0f, 50.0f}));
        turtle->dirRef = Handle<Transform>(childAt(body, "DirRef", {}));
        Transform& ref = childAt(body, "UpperBodyRef", {0.0f, 1.0f, 0.0f});
        turtle->upperBodyRef = Handle<Transform>(ref);
        turtle->gunDirRef = Handle<Transform>(childAt(ref.gameObject(), "GunDirRef", {}));
        Transform& guns = childAt(body, "GunDir", {0.0f, 1.0f, 0.0f});
        turtle->gunDir = Handle<Transform>(guns);
        addGun(guns, 1, -GUN_X, turtle->shooter1, turtle->shootPoint1);
        addGun(guns, 2, 0.0f, turtle->shooter2, turtle->shootPoint2);
        addGun(guns, 3, GUN_X, turtle->shooter3, turtle->shootPoint3);

        EnemyDetector& eyes = GameObject::create("Eyes", body).addComponent<EnemyDetector>();
        eyes.transform().setLocalPosition({0.0f, 1.5f, 0.0f});
        eyes.myUnit = Handle<Bot>(turtle);
        turtle->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(childAt(body, "Top", {0.0f, 0.3f, 0.0f}));
        points.points.emplace_back(body.transform());
        turtle->targetPoints = Handle<TargetPoints>(points);
        turtle->bodyAnimator = Handle<Animator>(
            stateAnimator(turret, {TurtleAnim::CLOSED, TurtleAnim::TRANSFORM, TurtleAnim::DETRANSFORM}));
        turtle->legsAnimator = Handle<Animator>(
            stateAnimator(body, {TurtleAnim::LEGS_IDLE, TurtleAnim::LEGS_WALK, TurtleAnim::LEGS_WALK_FAST}));
        turtle->gunRotatorAnimator =
            Handle<Animator>(stateAnimator(guns.gameObject(), {TurtleAnim::IDLE, TurtleAnim::SHOOT}));
        turtle->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    void addGun(Transform& guns, int n, float x, Handle<BulletShooter>& shooter, Handle<Transform>& point) {
        Transform& muzzle =
            childAt(guns.gameObject(), ("ShootPoint" + std::to_string(n)).c_str(), {x, 0.0f, 1.5f});
        BulletShooter& gun = muzzle.gameObject().addComponent<BulletShooter>();
        gun.bulletPrefab = Handle<GameObject>(bullet.get());
        gun.maxAngle = 15.0f;
        shooter = Handle<BulletShooter>(gun);
        point = Handle<Transform>(muzzle);
    }

    static TestBot& target(int team, const Vector3& at, float size = 1.0f) {
        return makeTarget("target", team, at, size);
    }

    // A fresh scene for the next case of a table.
    void restart() {
        engine.loadSceneNow("TurtleTest", [] {});
        shots.clear();
        seen.clear();
        SetUp();
    }

    void wake() { wakeNow(*turtle); }

    // One frame; new bullets are told apart by the gun they left.
    void observe() override {
        for (Bullet* b : turtle->gameObject().getComponentsInChildren<Bullet>())
            if (seen.insert(b).second)
                shots.push_back(
                    {now(), static_cast<int>(std::lround(b->transform().position().x / GUN_X)) + 2});
    }

    std::unique_ptr<GameObject> bullet, hitEffect;
    Turtle* turtle = nullptr;
    std::vector<Shot> shots;
    std::set<Bullet*> seen;
};

// Six shots 0.1 s apart from guns 1, 2, 3, 1, 2, 3; a shot with a team mate on its line is skipped
// but still counts, so the burst keeps its length; the next burst waits 2 to 2.5 s from the start.
TEST_F(TurtleTest, BurstsFireSixShotsInGunOrderAndSkipShotsBlockedByTeamMates) {
    struct Case {
        bool mateInLine;
        std::vector<int> guns;
        std::vector<int> gaps; // tenths of a second after the burst's first shot
    };
    const Case cases[] = {{false, {1, 2, 3, 1, 2, 3}, {0, 1, 2, 3, 4, 5}},
                          {true, {1, 3, 1, 3}, {0, 2, 3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mateInLine ? "team mate on gun 2's line" : "clear lines");
        restart();
        target(1, {0.0f, 1.0f, 20.0f});
        if (c.mateInLine)
            target(0, {0.0f, 1.0f, 10.0f}, 0.2f); // below the eyes' line, between guns 1 and 3
        wake();
        ASSERT_TRUE(runUntil([&] { return shots.size() >= c.guns.size() * 2; }, 12.0f));

        const float start = shots.front().time;
        for (size_t i = 0; i < c.guns.size(); ++i) {
            EXPECT_EQ(shots[i].gun, c.guns[i]) << "shot " << i;
            EXPECT_GE(shots[i].time - start, c.gaps[i] * 0.1f - EPS) << "shot " << i;
            EXPECT_LE(shots[i].time - start, c.gaps[i] * (0.1f + STEP) + EPS) << "shot " << i;
        }
        const float nextStart = shots[c.guns.size()].time;
        EXPECT_GE(nextStart - start, Turtle::AI_RELOAD_MIN - EPS);
        EXPECT_LE(nextStart - start, Turtle::AI_RELOAD_MAX + STEP + EPS);
        EXPECT_EQ(shots[c.guns.size()].gun, 1);
    }
}

// The transformation control waits 0 to 0.5 s, the transformation 3 s: no shot comes sooner.
TEST_F(TurtleTest, TheFirstShotComesNoSoonerThanThreeSecondsAfterFirstSight) {
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        restart();
        Random::global().seed(static_cast<uint64_t>(run) * 31u + 5u);
        target(1, {0.0f, 1.0f, 20.0f});
        wake();
        ASSERT_TRUE(
            runUntil([&] { return turtle->enemyDetector->getClosestVisibleAliveEnemy() != nullptr; }, 2.0f));
        const float sighted = now();
        ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, 6.0f));
        EXPECT_GE(shots.front().time - sighted, Turtle::TRANSFORM_TIME);
        EXPECT_LE(shots.front().time - sighted, Turtle::TRANSFORM_TIME + 0.5f + 4 * STEP);
    }
}

// The turret turns toward the target about the vertical; the guns follow its pitch, held at 40
// degrees down (local 40) and up (local 320).
TEST_F(TurtleTest, TheGunsPitchTowardTheTargetWithinFortyDegrees) {
    struct Case {
        float askedDown; // degrees below the horizontal
        float expectedLocal;
    };
    const Case cases[] = {{60.0f, 40.0f}, {-60.0f, 320.0f}, {20.0f, 20.0f}, {-20.0f, 340.0f}};
    constexpr float AZIMUTH = 30.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.askedDown);
        restart();
        const Vector3 gunPivot{0.0f, 1.0f, 0.0f};
        const Vector3 way = Quaternion::euler(c.askedDown, AZIMUTH, 0.0f) * Vector3::forward();
        TestBot& enemy = target(1, gunPivot + way * 10.0f);
        wake();
        turtle->attackCommand(&enemy);
        runFor(1.0f);

        EXPECT_NEAR(turtle->upperBodyRef->eulerAngles().y, AZIMUTH, 0.1f);
        EXPECT_NEAR(turtle->gunDirRef->localEulerAngles().x, c.expectedLocal, 0.1f);
        EXPECT_LT(Vector3::angle(turtle->gunDir->forward(), turtle->gunDirRef->forward()), 0.5f);
    }
    EXPECT_FLOAT_EQ(Turtle::limitPitch(40.0f), 40.0f);
    EXPECT_FLOAT_EQ(Turtle::limitPitch(320.0f), 320.0f);
    EXPECT_FLOAT_EQ(Turtle::limitPitch(179.0f), 40.0f);
    EXPECT_FLOAT_EQ(Turtle::limitPitch(180.0f), 320.0f);
}

// Open in 3 s, closed in 2 s, each started by its body animation at once; a burst keeps the Turtle
// open after its enemy is gone, until the burst's last shot.
TEST_F(TurtleTest, TransformationTimelineWaitsForTheBurst) {
    EXPECT_EQ(turtle->upperBody->maxAngularVelocity(), 7.0f);
    TestBot& enemy = target(1, {0.0f, 1.0f, 20.0f});
    wake();
    EXPECT_FLOAT_EQ(turtle->upperBody->maxAngularVelocity(), Turtle::UPPER_BODY_MAX_TURN);
    turtle->attackCommand(&enemy);
    const float sighted = now();

    ASSERT_TRUE(
        runUntil([&] { return turtle->transformState == Turtle::TransformState::TRANSFORMING; }, 1.0f));
    const float opening = now();
    EXPECT_LE(opening - sighted, 0.5f + 2 * STEP);
    EXPECT_TRUE(turtle->bodyAnimator->isCurrentState(TurtleAnim::TRANSFORM));
    ASSERT_TRUE(
        runUntil([&] { return turtle->transformState == Turtle::TransformState::TRANSFORMED; }, 4.0f));
    EXPECT_NEAR(now() - opening, Turtle::TRANSFORM_TIME, STEP + EPS);

    ASSERT_TRUE(runUntil([&] { return turtle->attackState == Turtle::AttackState::BURST; }, 1.0f));
    enemy.doDamage(1.0e6f, nullptr);
    turtle->transformControlState =
        Turtle::TransformControlState::CLOSED; // the request to stay open is dropped at once
    ASSERT_TRUE(
        runUntil([&] { return turtle->transformState != Turtle::TransformState::TRANSFORMED; }, 3.0f));
    EXPECT_EQ(turtle->bulletsShot, Turtle::BURST_BULLETS) << "closed before the burst ended";
    EXPECT_EQ(shots.size(), static_cast<size_t>(Turtle::BURST_BULLETS));
    EXPECT_EQ(turtle->transformState, Turtle::TransformState::RETURNING);
    EXPECT_TRUE(turtle->bodyAnimator->isCurrentState(TurtleAnim::DETRANSFORM));
    const float closing = now();
    ASSERT_TRUE(runUntil([&] { return turtle->transformState == Turtle::TransformState::NORMAL; }, 3.0f));
    EXPECT_NEAR(now() - closing, Turtle::DETRANSFORM_TIME, STEP + EPS);
}

// An AI burst may set the next shot 2.5 s off, past the bar's 2.25 s scale.
TEST_F(TurtleTest, TheAmmunitionMeterStaysWithinZeroAndOne) {
    wake();
    struct Case {
        float nextShotIn;
        float meter;
    };
    for (const Case c : {Case{2.5f, 0.0f}, Case{2.25f, 0.0f}, Case{1.125f, 0.5f}, Case{-0.1f, 1.0f}}) {
        SCOPED_TRACE(c.nextShotIn);
        turtle->nextTimeCanShoot = now() + c.nextShotIn;
        EXPECT_NEAR(turtle->getAmmoMeter(), c.meter, 1e-4f);
    }
}

// Control taken in the middle of an AI burst starts with no burst running, so the pad's
// detransform closes the Turtle as usual. Under control attack 1 fires nothing while closed; open
// and aimed, it fires six shots and empties the ammunition bar, which is full again 2.25 s later.
TEST_F(TurtleTest, ControlTakenMidBurstClosesAndFiresItsOwnBursts) {
    target(1, {0.0f, 1.0f, 20.0f});
    ControlMenu& pad = pilotSeat(*turtle);
    wake();
    ASSERT_TRUE(runUntil(
        [&] { return turtle->attackState == Turtle::AttackState::BURST && turtle->bulletsShot == 2; }, 6.0f));

    turtle->takeControl();
    EXPECT_EQ(turtle->attackState, Turtle::AttackState::READY);
    ASSERT_TRUE(pad.IsDetransform());
    const size_t aiShots = shots.size();
    ASSERT_TRUE(runUntil([&] { return turtle->transformState == Turtle::TransformState::NORMAL; },
                         Turtle::DETRANSFORM_TIME + 4 * STEP));
    EXPECT_EQ(shots.size(), aiShots) << "the AI burst went on under control";

    pad.setAttack1(true);
    runFor(1.0f);
    EXPECT_EQ(shots.size(), aiShots) << "fired while closed";
    pad.DoTransform();
    ASSERT_TRUE(runUntil([&] { return shots.size() > aiShots; }, Turtle::TRANSFORM_TIME + 0.5f));
    EXPECT_EQ(turtle->transformState, Turtle::TransformState::TRANSFORMED);
    EXPECT_NEAR(turtle->getAmmoMeter(), 0.0f, 1e-3f);
    const float started = now();
    runFor(0.6f);
    EXPECT_EQ(shots.size(), aiShots + Turtle::BURST_BULLETS);
    ASSERT_TRUE(runUntil([&] { return shots.size() > aiShots + Turtle::BURST_BULLETS; }, 3.0f));
    EXPECT_NEAR(now() - started, Turtle::TPS_RELOAD, STEP + EPS);

    turtle->releaseControl();
    EXPECT_EQ(turtle->state, Turtle::State::IDLE);
}

} // namespace
} // namespace kx::test
