/*
 * Checks a droid's firing rhythm, dome, arm poses, reloads and move orders by running real frames
 * over a scene built by hand. The fixture wires up a droid, and tests then order it about or steer
 * it through a control menu while time advances in fixed steps. Bullets found under the droid
 * during a frame are logged as shots with a time and a side, and most timing checks read that log.
 * A droid must be built before frames run through the fixture, because the per-frame hook follows
 * its pointer. Tests that go through several cases in one body reload the scene between them.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Droid.h"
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
constexpr float MOUNT_X = 0.5f; // the right gun; type C's left gun stands at -0.5
// Length of both the closing and the opening clip. The first AI shot may not come sooner than this
// after the opening starts.
constexpr float DOME_CLIP = 0.3f;

// Runs the droid's direct control every frame while it is controlled, as the unit controller does.
struct Shot {
    // Taken from the clock in the frame that first shows the bullet, so a gap between two shots
    // carries frame rounding. The tests allow for it with multiples of STEP.
    float time;
    // Judged by world x below zero, so it means something only for a droid at the origin that
    // faces +z.
    bool left;
};

// A droid on a frozen body at the origin, facing +z, its guns 0.5 aside and muzzles 1 ahead.
class DroidTest : public UnitFixture {
protected:
    void SetUp() override {
        // The bot repository, the random generator and the dome sound time are shared by all
        // droids and outlive a scene. Resetting them keeps one case from muting or shifting the
        // next, and the fixed seed makes the random gaps repeat.
        Bot::clearRepo();
        Random::global().seed(7);
        Droid::nextTimeDomeSound = 0.0f;
        makeSandbox();
        // The fixture owns this dormant bullet and the guns hold just handles to it, so it has to
        // stay alive as long as a droid may shoot.
        bullet = GameObject::createDormant("TestBullet");
        Bullet& b = bullet->addComponent<Bullet>();
        b.speed = 1.0f; // they stay near their gun, so the gun can be told by the bullet
        b.lifeTime = 10.0f;
        b.damage = 1.0f;
        hitEffect = GameObject::createDormant("Hit");
        b.hitMetalEffect = Handle<GameObject>(hitEffect.get());
    }

    // Gives the object an animator whose controller has a single layer with the given states, so
    // tests can ask for the current state by name without any animation asset.
    static Animator& animator(GameObject& on, std::vector<AnimatorState> states) {
        auto c = std::make_shared<AnimatorController>();
        c->layers.emplace_back();
        c->layers.back().states = std::move(states);
        Animator& a = on.addComponent<Animator>();
        a.controller = c;
        return a;
    }

    static AnimatorState named(const char* name, float length = 1.0f, const char* next = "") {
        AnimatorState s;
        s.name = name;
        s.length = length;
        s.nextState = next;
        return s;
    }

    // Builds the whole droid in code: body, aim references, guns, eyes, target points, animators
    // and sounds. May be called several times in one scene; the droid pointer then follows the
    // latest one.
    Droid& build(Droid::DroidType type, const Vector3& at = {}) {
        GameObject& root = GameObject::create("Droid");
        root.transform().setPosition(at);
        Droid& d = root.addComponent<Droid>();
        d.droidType = type;
        GameObject& body = frozenBody(root, d, {0.6f, 1.0f, 0.6f});
        d.motionTarget = Handle<Transform>(childAt(root, "MotionTarget", {}));
        d.dirRef = Handle<Transform>(childAt(body, "DirRef", {}));
        Transform& upper = childAt(body, "UpperBodyRef", {0.0f, 1.0f, 0.0f});
        d.upperBodyRef = Handle<Transform>(upper);
        // Type C carries two guns, the first on the left at -0.5 and the second on the right at
        // 0.5. Other types get a single gun on the right, in the first set of fields.
        if (type == Droid::DroidType::C) {
            addGun(upper, -MOUNT_X, d.gunCont, d.bulletShooter, d.shootPoint1);
            addGun(upper, MOUNT_X, d.gunCont2, d.bulletShooter2, d.shootPoint2);
        } else {
            addGun(upper, MOUNT_X, d.gunCont, d.bulletShooter, d.shootPoint1);
        }
        // Pairs the address of each handle with a name, so that one loop can create the four arm
        // and shield transforms and store them in the droid.
        for (auto [ref, name] : {std::pair{&d.hand1Ref, "Hand1"}, std::pair{&d.hand2Ref, "Hand2"},
                                 std::pair{&d.shield1Ref, "Shield1"}, std::pair{&d.shield2Ref, "Shield2"}})
            *ref = Handle<Transform>(childAt(upper.gameObject(), name, {}));

        EnemyDetector& eyes = GameObject::create("Eyes", body).addComponent<EnemyDetector>();
        eyes.transform().setLocalPosition({0.0f, 1.6f, 0.0f});
        eyes.myUnit = Handle<Bot>(d);
        d.enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(childAt(body, "Top", {0.0f, 0.3f, 0.0f}));
        points.points.emplace_back(body.transform());
        d.targetPoints = Handle<TargetPoints>(points);
        d.legsAnimator = Handle<Animator>(animator(
            body, {named(DroidAnim::LEGS_IDLE), named(DroidAnim::LEGS_WALK), named(DroidAnim::LEGS_RUN)}));
        // The opening state names the opened state as its successor, so after 0.3 s the dome
        // passes into DOME_OPENED by itself. The per-frame check on AI shots relies on that step.
        d.domeAnimator = Handle<Animator>(
            animator(upper.gameObject(), {named(DroidAnim::DOME_CLOSE, DOME_CLIP),
                                          named(DroidAnim::DOME_OPEN, DOME_CLIP, DroidAnim::DOME_OPENED),
                                          named(DroidAnim::DOME_OPENED)}));
        AudioSource& source = body.addComponent<AudioSource>();
        d.midRangeAudioSource = Handle<AudioSource>(source);
        for (AudioClipRef* clip : {&d.openSound, &d.closeSound, &d.openSoundC, &d.closeSoundC})
            *clip = AudioClip::create("Dome", 1.0f);
        // Comes after all the references are set, so that they are in place for whatever init
        // reads. The leading 0 is the team number that tests also give to team mates; enemies get
        // 1.
        d.init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        droid = &d;
        return d;
    }

    // Hangs a mount at the given side offset under the upper body and a muzzle 1 ahead of it, then
    // fills the three handles passed in. This lets the same code serve both gun sets.
    void addGun(Transform& upper, float x, Handle<Transform>& mount, Handle<BulletShooter>& shooter,
                Handle<Transform>& point) {
        Transform& cont = childAt(upper.gameObject(), "GunCont", {x, 0.0f, 0.0f});
        Transform& muzzle = childAt(cont.gameObject(), "ShootPoint", {0.0f, 0.0f, 1.0f});
        BulletShooter& gun = muzzle.gameObject().addComponent<BulletShooter>();
        gun.bulletPrefab = Handle<GameObject>(bullet.get());
        gun.maxAngle = 15.0f;
        mount = Handle<Transform>(cont);
        shooter = Handle<BulletShooter>(gun);
        point = Handle<Transform>(muzzle);
    }

    static TestBot& target(int team, const Vector3& at, float size = 1.0f) {
        return makeTarget("target", team, at, size);
    }

    // Starts a fresh scene within one test. The seen set has to be emptied too, since a new bullet
    // could get the address of an old one and be missed. The droid pointer stays stale until
    // build() is called again, so run no frame in between.
    void restart() {
        engine.loadSceneNow("DroidTest", [] {});
        shots.clear();
        seen.clear();
        SetUp();
    }

    void wake() { wakeNow(*droid); }

    // One frame; every new AI shot must leave with the dome standing open.
    void observe() override {
        // Bullets are looked up among the droid's children. Inserting into the set succeeds once
        // per pointer, so a bullet that lives for many frames is logged a single time, at its
        // first position.
        for (Bullet* b : droid->gameObject().getComponentsInChildren<Bullet>())
            if (seen.insert(b).second) {
                shots.push_back({now(), b->transform().position().x < 0.0f});
                // A droid under direct control is exempt from the dome check.
                if (!droid->isControlled()) {
                    EXPECT_TRUE(droid->domeAnimator->isCurrentState(DroidAnim::DOME_OPENED))
                        << "fired with the dome shut";
                }
            }
    }

    std::unique_ptr<GameObject> bullet, hitEffect;
    // Not owned: the droid belongs to the scene and goes with it.
    Droid* droid = nullptr;
    std::vector<Shot> shots;
    std::set<Bullet*> seen;
};

// B single shots 0.8 to 1.2 s apart; C alternating guns 0.4 to 0.6 s apart; D bursts of three 0.1 s
// apart with 1.6 to 2 s between bursts. None leaves before the dome has opened.
TEST_F(DroidTest, EachTypeFiresItsOwnPatternOnceTheDomeIsOpen) {
    struct Case {
        Droid::DroidType type;
        // Lowest and highest allowed gap, in firing order. For D the third entry is the pause
        // between two bursts, so its five gaps span six shots.
        std::vector<std::pair<float, float>> gaps; // between consecutive shots
    };
    const Case cases[] = {
        {Droid::DroidType::B, {{0.8f, 1.2f}, {0.8f, 1.2f}, {0.8f, 1.2f}}},
        {Droid::DroidType::C, {{0.4f, 0.6f}, {0.4f, 0.6f}, {0.4f, 0.6f}}},
        {Droid::DroidType::D, {{0.1f, 0.1f}, {0.1f, 0.1f}, {1.6f, 2.0f}, {0.1f, 0.1f}, {0.1f, 0.1f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        restart();
        build(c.type);
        TestBot& enemy = target(1, {0.0f, 1.0f, 15.0f});
        wake();
        droid->attackCommand(&enemy);
        // Waits for the opening to begin, so that the delay of the first shot is measured from
        // there and not from the attack order.
        ASSERT_TRUE(runUntil([&] { return droid->domeAnimation == DroidAnim::DOME_OPEN; }, 1.0f));
        const float opening = now();
        // One shot more than there are gaps is needed, as three gaps lie between four shots.
        ASSERT_TRUE(runUntil([&] { return shots.size() > c.gaps.size(); }, 12.0f));
        EXPECT_GE(shots.front().time - opening, DOME_CLIP - EPS);
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            const float gap = shots[i + 1].time - shots[i].time;
            EXPECT_GE(gap, c.gaps[i].first - EPS) << "gap " << i;
            // The slack is one-sided: a shot that falls due between two frames leaves in a later
            // one, so it can be late by some steps but not early.
            EXPECT_LE(gap, c.gaps[i].second + 3 * STEP + EPS) << "gap " << i;
            if (c.type == Droid::DroidType::C) {
                EXPECT_NE(shots[i + 1].left, shots[i].left) << "gap " << i;
            }
        }
    }
}

// A target outside the gun's cone is refused and retried after 0.25 s; a team mate on the line
// holds the shot until the line clears.
TEST_F(DroidTest, RefusedShotsRetryAfterAQuarterSecondAndBlockedOnesWait) {
    build(Droid::DroidType::B);
    // The gun stands 0.5 aside and its muzzle is 14 short of the target, which puts the target
    // about 2 degrees off straight ahead. That is well within 15 but far outside 0.01.
    droid->bulletShooter->maxAngle = 0.01f;
    TestBot& enemy = target(1, {0.0f, 1.0f, 15.0f});
    wake();
    droid->attackCommand(&enemy);
    // No bullet has left, so it is the refusal that sets this time, and it must lie REFUSED_RETRY
    // ahead of the current frame.
    ASSERT_TRUE(runUntil([&] { return droid->nextTimeCanShoot > 0.0f; }, 3.0f));
    EXPECT_TRUE(shots.empty());
    EXPECT_NEAR(droid->nextTimeCanShoot - now(), Droid::REFUSED_RETRY, STEP + EPS);

    restart();
    build(Droid::DroidType::B);
    TestBot& foe = target(1, {MOUNT_X, 1.0f, 15.0f});
    // Stands at the gun's own x between muzzle and foe, so the straight line of fire runs through
    // it.
    TestBot& mate = target(0, {MOUNT_X, 1.0f, 8.0f}, 0.3f);
    wake();
    droid->attackCommand(&foe);
    runFor(2.0f);
    EXPECT_TRUE(shots.empty()) << "fired through a team mate";
    // Unlike a refusal, a blocked shot sets no retry time. The droid therefore fires within two
    // frames once the mate is destroyed.
    EXPECT_FLOAT_EQ(droid->nextTimeCanShoot, 0.0f);
    Object::destroy(mate.gameObject());
    ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, 2 * STEP + EPS));
}

// The D-Droid folds its arms to 150 and shields to 60 at rest, and raises its arms to 25 from half
// a second before each shot.
TEST_F(DroidTest, TheDDroidFoldsAtRestAndRaisesItsArmsBeforeShots) {
    build(Droid::DroidType::D);
    wake();
    // Angles read back in the range 0 to 360, so the mirrored side shows up as a complement: -150
    // reads as 210 here, and -60 reads as 300 for the second shield.
    EXPECT_NEAR(droid->hand1Ref->localEulerAngles().z, 210.0f, 0.1f);
    EXPECT_NEAR(droid->hand2Ref->localEulerAngles().z, 150.0f, 0.1f);
    EXPECT_NEAR(droid->shield1Ref->localEulerAngles().z, 60.0f, 0.1f);
    EXPECT_NEAR(droid->shield2Ref->localEulerAngles().z, 300.0f, 0.1f);

    TestBot& enemy = target(1, {0.0f, 1.0f, 15.0f});
    droid->attackCommand(&enemy);
    ASSERT_TRUE(runUntil([&] { return shots.size() == 3; }, 5.0f));
    // One more frame lets the pose settle after the third round. Between bursts the arms rest at
    // 0, neither folded nor raised.
    frame();
    EXPECT_NEAR(droid->hand1Ref->localEulerAngles().z, 0.0f, 0.1f) << "arms up long before the next burst";
    EXPECT_NEAR(droid->shield1Ref->localEulerAngles().z, 0.0f, 0.1f);
    const float due = droid->nextTimeCanShoot;
    // Raised, the first hand stands at -25, which reads as 335. The threshold of 300 cannot be met
    // by the folded 210 or the resting 0.
    ASSERT_TRUE(runUntil([&] { return droid->hand1Ref->localEulerAngles().z > 300.0f; }, 3.0f));
    EXPECT_NEAR(std::fabs(droid->hand1Ref->localEulerAngles().z - 335.0f), 0.0f, 0.1f);
    EXPECT_NEAR(droid->hand2Ref->localEulerAngles().z, 25.0f, 0.1f);
    EXPECT_GE(now(), due - 0.5f - EPS);
    EXPECT_LE(now(), due - 0.5f + 3 * STEP);
}

// Ten droids opening in one frame make one sound; the gap runs in real time, also while paused.
TEST_F(DroidTest, DomeSoundsAreThrottledAcrossDroidsInRealTime) {
    std::vector<Droid*> droids;
    for (int i = 0; i < 10; ++i)
        droids.push_back(&build(Droid::DroidType::B, {2.0f * static_cast<float>(i), 0.0f, 0.0f}));
    engine.runFrame(STEP);
    auto sounding = [&] {
        int n = 0;
        for (Droid* d : droids)
            n += d->midRangeAudioSource->isPlaying() ? 1 : 0;
        return n;
    };
    // All ten calls fall in the same frame, so the first one takes the shared sound slot and the
    // others stay silent, yet each still gets its animation request.
    for (Droid* d : droids)
        d->setDomeAnimation(DroidAnim::DOME_OPEN, 0.2f, 0.0f);
    EXPECT_EQ(sounding(), 1);

    // With a time scale of 0 game time stands still while frames go on. A throttle that counted
    // game time would still be closed after these six frames.
    Time::setTimeScale(0.0f);
    for (int i = 0; i < 6; ++i)
        engine.runFrame(STEP);
    droids.back()->setDomeAnimation(DroidAnim::DOME_CLOSE, 0.2f, 0.0f);
    EXPECT_TRUE(droids.back()->midRangeAudioSource->isPlaying()) << "the throttle stopped with the game";
    // The scale is global and has to be restored for later tests. The check before it is an
    // EXPECT, so this line is reached even when that check fails.
    Time::setTimeScale(1.0f);
    droids.back()->setDomeAnimation(DroidAnim::DOME_CLOSE, 0.2f, 0.0f);
    EXPECT_EQ(droids.back()->domeAnimation, DroidAnim::DOME_CLOSE);
}

// Under control each type empties its bar with attack 1 and refills it in its reload time, which
// runs on after control is released; the D-Droid fires its three rounds 0.1 s apart.
TEST_F(DroidTest, DirectControlReloadsByTypeAndTheCountdownRunsUncontrolled) {
    struct Case {
        Droid::DroidType type;
        float reload;
        size_t rounds;
    };
    for (const Case c : {Case{Droid::DroidType::B, Droid::TPS_RELOAD_B, 1},
                         Case{Droid::DroidType::C, Droid::TPS_RELOAD_C, 1},
                         Case{Droid::DroidType::D, Droid::TPS_RELOAD_D, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        restart();
        build(c.type);
        ControlMenu& pad = pilotSeat(*droid);
        wake();
        droid->takeControl();
        // Held for a single frame: the D-Droid's second and third rounds must follow without the
        // button.
        pad.setAttack1(true);
        frame();
        pad.setAttack1(false);
        // The bar may already have regained one frame's share, STEP divided by the reload time.
        EXPECT_NEAR(droid->getAmmoMeter(), 0.0f, STEP / c.reload + EPS);
        // Long enough for a burst of three, whose last round leaves 0.2 s after the first.
        runFor(0.3f);
        EXPECT_EQ(shots.size(), c.rounds);
        for (size_t i = 1; i < shots.size(); ++i)
            EXPECT_NEAR(shots[i].time - shots[i - 1].time, Droid::BURST_GAP, STEP + EPS);
        droid->releaseControl();
        EXPECT_EQ(droid->state, Droid::State::IDLE);
        // The refill counts from the shot. With a reload of 3 s, for example, the bar would stand
        // at 0.1 after 0.3 s.
        EXPECT_NEAR(droid->getAmmoMeter(), 0.3f / c.reload, 2 * STEP / c.reload + EPS);
        // Runs the rest of the reload with nobody in control. Every reload time in the table must
        // exceed 0.3 s for this to make sense.
        runFor(c.reload - 0.3f);
        EXPECT_NEAR(droid->getAmmoMeter(), 1.0f, EPS);
    }
}

// A move order holds until the droid stands within 0.6 of its destination, enemies or not.
TEST_F(DroidTest, AMoveOrderHoldsUntilWithinReachOfItsDestination) {
    struct Case {
        Vector3 destination;
        int state;
    };
    // The body is frozen, so the droid cannot reach the point 10 ahead. The other point is 0.57
    // away on the ground (0.4 along both axes), inside 0.6, and its height of 5 shows that the
    // vertical part does not count.
    for (const Case c : {Case{{0.0f, 0.0f, 10.0f}, Droid::State::MOVE_ORDER},
                         Case{{0.4f, 5.0f, 0.4f}, Droid::State::ENGAGED}}) {
        restart();
        build(Droid::DroidType::B);
        target(1, {0.0f, 1.0f, 15.0f});
        wake();
        droid->moveCommand(c.destination);
        EXPECT_EQ(droid->state, Droid::State::MOVE_ORDER);
        runFor(0.5f);
        EXPECT_EQ(droid->state, c.state);
    }
    // Pitch is clamped around zero on a 0 to 360 scale: 200 counts as -160, is cut to -20 and
    // comes back as 340, while 350 is -10 and passes a limit of 20 unchanged.
    EXPECT_FLOAT_EQ(Droid::limitPitch(61.0f, 60.0f), 60.0f);
    EXPECT_FLOAT_EQ(Droid::limitPitch(200.0f, 20.0f), 340.0f);
    EXPECT_FLOAT_EQ(Droid::limitPitch(350.0f, 20.0f), 350.0f);
}

} // namespace
} // namespace kx::test
