#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/core/BotDamageTaker.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/Saudan.h"
#include "units/presets/SaudanAimerScript.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/GuidedMissile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kx::test {
namespace {

constexpr float EPS = 1e-3f;
constexpr float BLAST_DAMAGE = 200.0f;

// A Saudan on a frozen body at the origin, facing +z, its six launchers 2 above it. Its detector
// does not scan: each test says which enemies it sees.
class SaudanTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        SaudanAimerScript::instance = {};
        Random::global().seed(21);
        makeSandbox();
        missile = buildMissile();
        build();
    }

    // A guided missile that only drifts on its launch impulse, with a blast it never sets off.
    static std::unique_ptr<GameObject> buildMissile() {
        std::unique_ptr<GameObject> root = GameObject::createDormant("TestMissile");
        GuidedMissile& m = root->addComponent<GuidedMissile>();
        GameObject& body = GameObject::create("Body", *root);
        Rigidbody& rb = body.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setMass(1.0f);
        GameObject& blast = GameObject::create("Explosion", body);
        blast.setActive(false);
        Explosion& e = blast.addComponent<Explosion>();
        e.damage = BLAST_DAMAGE;
        m.rgBody = Handle<Rigidbody>(rb);
        m.explosion = Handle<Explosion>(e);
        return root;
    }

    void build() {
        GameObject& root = GameObject::create("Saudan");
        s = &root.addComponent<Saudan>();
        GameObject& body = frozenBody(root, *s, {2.0f, 1.0f, 2.0f});
        body.addComponent<BotDamageTaker>().bot = Handle<Bot>(s);
        s->motionTarget = Handle<Transform>(childAt(root, "MotionTarget", {}));
        s->fixedTarget = Handle<Transform>(childAt(root, "FixedTarget", {}));
        s->missilePrefab = Handle<GameObject>(missile.get());
        s->legsAnimator = Handle<Animator>(
            stateAnimator(body, {SaudanAnim::IDLE, SaudanAnim::WALK, SaudanAnim::CLOSE, SaudanAnim::OPEN}));
        for (Handle<Animator>* a : {&s->footLAnimator, &s->footRAnimator})
            *a = Handle<Animator>(stateAnimator(GameObject::create("Foot", body),
                                                {SaudanAnim::REST, SaudanAnim::CLOSE, SaudanAnim::OPEN}));
        for (Handle<Animator>* a : {&s->rotatorAnimator, &s->leftShieldAnimator, &s->rightShieldAnimator,
                                    &s->backShieldsAnimator, &s->frontShieldsAnimator})
            *a = Handle<Animator>(stateAnimator(GameObject::create("Part", body),
                                                {SaudanAnim::REST, SaudanAnim::OPEN, SaudanAnim::CLOSE}));
        for (size_t i = 0; i < Saudan::LAUNCHERS; ++i) {
            Transform& launcher = childAt(
                body, "Launcher", {-0.5f + 0.5f * static_cast<float>(i % 3), 2.0f, i < 3 ? 0.3f : -0.3f});
            s->launcherAnimator[i] = Handle<Animator>(stateAnimator(
                launcher.gameObject(), {SaudanAnim::REST, SaudanAnim::OPEN, SaudanAnim::CLOSE}));
            s->shootPoint[i] = Handle<Transform>(launcher);
        }
        GameObject& shield = GameObject::create("Shield", body);
        shield.setLayer(Layers::UNIT_PARTS);
        shield.transform().setLocalPosition({0.0f, 0.0f, 1.5f});
        s->shieldColls.emplace_back(&shield.addComponent<BoxCollider>());

        detector = &GameObject::create("Eyes", body).addComponent<EnemyDetector>();
        detector->transform().setLocalPosition({0.0f, 3.0f, 0.0f});
        detector->myUnit = Handle<Bot>(s);
        s->enemyDetector = Handle<EnemyDetector>(detector);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(body.transform());
        points.points.emplace_back(body.transform());
        s->targetPoints = Handle<TargetPoints>(points);
        s->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    // A shootable enemy of that base health, its first target point half a unit above its root.
    static TestBot& enemy(float baseHealth, const Vector3& at) {
        TestBot& u = makeUnit("enemy", 1, at);
        u.baseHealth = baseHealth;
        u.gameObject().addComponent<BotDamageTaker>().bot = Handle<Bot>(u);
        TargetPoints& points = u.gameObject().addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(u.transform());
        points.points.emplace_back(childAt(u.gameObject(), "Aim", {0.0f, 0.5f, 0.0f}));
        u.targetPoints = Handle<TargetPoints>(points);
        u.init(1, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        return u;
    }

    static Transform* aim(const Bot& unit) { return unit.targetPoints->points.front().get(); }

    // The detector's table as a scan would leave it: the given units under their squared distances.
    void see(std::initializer_list<Bot*> units) {
        detector->visibleEnemiesBySqDist.clear();
        for (Bot* u : units)
            detector->visibleEnemiesBySqDist[(u->getPos() - s->getPos()).sqrMagnitude()] = Handle<Bot>(u);
    }

    void wake() {
        wakeNow(*s);
        detector->active = false;
    }

    // The missiles launched since the last call.
    std::vector<GuidedMissile*> newMissiles() {
        std::vector<GuidedMissile*> fresh;
        for (GuidedMissile* m : s->gameObject().getComponentsInChildren<GuidedMissile>()) {
            if (std::none_of(seen.begin(), seen.end(),
                             [&](const Handle<GuidedMissile>& h) { return h.get() == m; }))
                fresh.push_back(m);
        }
        for (GuidedMissile* m : fresh)
            seen.emplace_back(m);
        return fresh;
    }

    bool salvoWithin(float limit) {
        return runUntil([&] { return !(salvo = newMissiles()).empty(); }, limit);
    }

    static long aimedAt(const std::vector<GuidedMissile*>& missiles, const Transform* point) {
        return std::count_if(missiles.begin(), missiles.end(),
                             [&](const GuidedMissile* m) { return m->target.get() == point; });
    }

    // Opens the Saudan at an enemy within range and lets it fire its first salvo.
    TestBot& openAndFire() {
        TestBot& e = enemy(1000.0f, {0.0f, 0.0f, 20.0f});
        wake();
        see({&e});
        EXPECT_TRUE(salvoWithin(Saudan::TRANSFORM_TIME + 1.0f));
        return e;
    }

    std::unique_ptr<GameObject> missile;
    Saudan* s = nullptr;
    EnemyDetector* detector = nullptr;
    std::vector<Handle<GuidedMissile>> seen;
    std::vector<GuidedMissile*> salvo;
};

// The AI decides to fire within half a second of seeing an enemy in range, then opens for 3.5 s:
// no missile leaves before. Each missile rises on its own impulse and carries the unit's damage.
TEST_F(SaudanTest, TheAIFiresOnlyOnceOpen) {
    TestBot& near = enemy(1000.0f, {0.0f, 0.0f, 10.0f});
    TestBot& far = enemy(150.0f, {0.0f, 0.0f, 20.0f});
    s->damageMultiplier = 1.5f;
    wake();
    see({&near, &far});
    ASSERT_TRUE(
        runUntil([&] { return s->state == Saudan::State::FIGHT; }, Saudan::FIRE_DELAY_MAX + 2 * STEP));
    const float decided = now();
    engine.runFrame(STEP);
    EXPECT_EQ(s->transformState, Saudan::TransformState::TRANSFORMING);
    EXPECT_TRUE(s->legsAnimator->isCurrentState(SaudanAnim::CLOSE));
    ASSERT_TRUE(salvoWithin(Saudan::TRANSFORM_TIME + 0.5f));
    EXPECT_GE(now() - decided, Saudan::TRANSFORM_TIME);
    EXPECT_EQ(s->transformState, Saudan::TransformState::TRANSFORMED);
    ASSERT_EQ(salvo.size(), 6u);
    EXPECT_EQ(aimedAt(salvo, aim(near)), 5) << "one per 200 of the nearer one's 1000";
    EXPECT_EQ(aimedAt(salvo, aim(far)), 1);
    for (size_t i = 0; i < salvo.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(salvo[i]->target.get(), i < 5 ? aim(near) : aim(far)) << "nearest first, launcher order";
        EXPECT_EQ(salvo[i]->owner.get(), &s->transform());
        EXPECT_EQ(salvo[i]->explosion->owner.get(), &s->transform());
        EXPECT_FLOAT_EQ(salvo[i]->explosion->damage, 1.5f * BLAST_DAMAGE);
    }
    engine.runFrame(STEP);
    for (const GuidedMissile* m : salvo) {
        EXPECT_GE(m->rgBody->velocity().y, Saudan::LAUNCH_IMPULSE_MIN - 0.1f);
        EXPECT_LE(m->rgBody->velocity().y, Saudan::LAUNCH_IMPULSE_MAX + 0.1f);
    }
}

// Visible enemies draw missiles nearest first by base health (a health multiplier adds none);
// dead ones draw none; what is left goes to the nearest living enemy.
TEST_F(SaudanTest, TheSalvoIsSharedByBaseHealth) {
    TestBot& main = openAndFire();
    struct Case {
        const char* what;
        std::vector<float> health; // nearest first; 0 is a dead unit of 1000
        std::vector<long> drawn;
        float healthMultiplier = 1.0f;
    };
    const Case cases[] = {
        {"1000 and 150", {1000.0f, 150.0f}, {5, 1}},
        {"dead first", {0.0f, 150.0f, 400.0f}, {0, 4, 2}},
        {"1400 takes all", {1400.0f, 150.0f}, {6, 0}},
        {"600 and 600", {600.0f, 600.0f}, {3, 3}},
        {"multiplied health", {150.0f, 600.0f}, {3, 3}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bot*> units;
        for (const float health : c.health) {
            const float z = 10.0f + static_cast<float>(units.size());
            TestBot& u = enemy(health > 0.0f ? health : 1000.0f, {0.0f, 0.0f, z});
            u.init(1, 1.0f, c.healthMultiplier, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
            if (health <= 0.0f)
                u.doDamage(1e6f, nullptr);
            units.push_back(&u);
        }
        detector->visibleEnemiesBySqDist.clear();
        for (Bot* u : units)
            detector->visibleEnemiesBySqDist[(u->getPos() - s->getPos()).sqrMagnitude()] = Handle<Bot>(u);
        s->nextTimeCanShoot = 0.0f;
        ASSERT_TRUE(salvoWithin(2 * STEP));
        ASSERT_EQ(salvo.size(), 6u);
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ(aimedAt(salvo, aim(*units[i])), c.drawn[i]) << "unit " << i;
        see({&main}); // so that it stays open
        for (Bot* u : units)
            Object::destroy(u->gameObject());
        engine.runFrame(STEP);
        ASSERT_EQ(s->subState, Saudan::FightStep::FIRE);
    }
}

// An enemy lost while the Saudan opens draws no salvo, and the reload is not spent: at the next
// enemy it fires as soon as it is open again.
TEST_F(SaudanTest, NoSalvoWithoutATarget) {
    TestBot& e = enemy(1000.0f, {0.0f, 0.0f, 20.0f});
    wake();
    see({&e});
    ASSERT_TRUE(runUntil([&] { return s->transformState == Saudan::TransformState::TRANSFORMING; }, 1.0f));
    runFor(Saudan::TRANSFORM_TIME / 2.0f);
    e.doDamage(1e6f, nullptr);
    ASSERT_TRUE(runUntil([&] { return s->transformState == Saudan::TransformState::TRANSFORMED; },
                         Saudan::TRANSFORM_TIME));
    runFor(3 * STEP);
    EXPECT_TRUE(newMissiles().empty()) << "fired at no one";
    EXPECT_FLOAT_EQ(s->nextTimeCanShoot, 0.0f) << "the reload was spent on nothing";
    EXPECT_FLOAT_EQ(s->getAmmoMeter(), 1.0f);

    see({&e}); // a dead enemy alone is no target either
    runFor(3 * STEP);
    EXPECT_TRUE(newMissiles().empty());

    TestBot& next = enemy(150.0f, {5.0f, 0.0f, 20.0f});
    ASSERT_TRUE(runUntil([&] { return s->transformState == Saudan::TransformState::NORMAL; },
                         Saudan::CLOSE_DELAY_MAX + Saudan::DETRANSFORM_TIME + 0.5f));
    see({&next});
    ASSERT_TRUE(salvoWithin(Saudan::FIRE_DELAY_MAX + Saudan::TRANSFORM_TIME + 0.5f));
    EXPECT_EQ(aimedAt(salvo, aim(next)), 6);
}

// AI salvos follow each other 6 to 7.5 s apart while the bar stays within [0, 1].
TEST_F(SaudanTest, AISalvosAreSixToSevenAndAHalfSecondsApart) {
    openAndFire();
    float last = now();
    for (int salvoCount = 0; salvoCount < 5; ++salvoCount) {
        SCOPED_TRACE(salvoCount);
        EXPECT_GE(s->getAmmoMeter(), 0.0f);
        EXPECT_LE(s->getAmmoMeter(), 1.0f);
        ASSERT_TRUE(salvoWithin(Saudan::AI_RELOAD_MAX + 2 * STEP));
        EXPECT_GE(now() - last, Saudan::AI_RELOAD_MIN);
        EXPECT_LE(now() - last, Saudan::AI_RELOAD_MAX + STEP);
        last = now();
    }
}

// The shields are not solid until the battle wakes the unit; a dead Saudan loses its animators.
TEST_F(SaudanTest, ShieldsAreSolidFromActivationAndDeathDropsTheAnimators) {
    engine.runFrame(STEP);
    EXPECT_FALSE(s->shieldColls[0]->enabled());
    s->activateForBattleImmediate();
    engine.runFrame(STEP);
    EXPECT_TRUE(s->shieldColls[0]->enabled());

    s->doDamage(Saudan::INIT_HEALTH + 1.0f, nullptr);
    engine.runFrame(STEP);
    EXPECT_FALSE(s->isAlive());
    for (const Handle<Animator>& a :
         {s->legsAnimator, s->footLAnimator, s->footRAnimator, s->rotatorAnimator, s->leftShieldAnimator,
          s->rightShieldAnimator, s->backShieldsAnimator, s->frontShieldsAnimator})
        EXPECT_FALSE(a);
    for (const Handle<Animator>& a : s->launcherAnimator)
        EXPECT_FALSE(a);
}

// The opening and the closing play their parts at their delays.
TEST_F(SaudanTest, TheTimelinesPlayEachPartAtItsDelay) {
    engine.runFrame(STEP); // not woken: no AI to touch the legs
    struct Step {
        const Animator* animator;
        const char* state;
        float delay;
    };
    const auto check = [&](std::initializer_list<Step> steps) {
        const float start = now();
        for (const Step& st : steps) {
            SCOPED_TRACE(st.state);
            ASSERT_TRUE(runUntil([&] { return st.animator->isCurrentState(st.state); }, 4.0f));
            EXPECT_NEAR(now() - start, st.delay, 2 * STEP);
        }
    };
    s->transformBot();
    check({{s->footLAnimator.get(), SaudanAnim::CLOSE, 0.0f},
           {s->rotatorAnimator.get(), SaudanAnim::OPEN, 0.4f},
           {s->launcherAnimator[0].get(), SaudanAnim::OPEN, 1.5f},
           {s->backShieldsAnimator.get(), SaudanAnim::OPEN, 1.7f},
           {s->launcherAnimator[5].get(), SaudanAnim::OPEN, 2.0f}});
    EXPECT_TRUE(s->rightShieldAnimator->isCurrentState(SaudanAnim::OPEN));
    s->deTransformBot();
    check({{s->leftShieldAnimator.get(), SaudanAnim::CLOSE, 0.0f},
           {s->launcherAnimator[5].get(), SaudanAnim::CLOSE, 0.5f},
           {s->rotatorAnimator.get(), SaudanAnim::CLOSE, 1.0f},
           {s->legsAnimator.get(), SaudanAnim::OPEN, 2.5f},
           {s->footRAnimator.get(), SaudanAnim::OPEN, 3.0f}});
}

// A move order closes the open Saudan first, then walks it; it idles within 0.6 of the point.
TEST_F(SaudanTest, AMoveOrderClosesThenWalks) {
    openAndFire();
    s->moveCommand(s->getPos() + Vector3(0.3f, 0.0f, 0.0f));
    EXPECT_EQ(s->state, Saudan::State::TAKING_ORDER_FORM);
    runFor(2 * STEP);
    EXPECT_FALSE(s->needToTransform);
    EXPECT_EQ(s->transformState, Saudan::TransformState::RETURNING);
    ASSERT_TRUE(runUntil([&] { return s->state != Saudan::State::TAKING_ORDER_FORM; },
                         Saudan::DETRANSFORM_TIME + 2 * STEP));
    EXPECT_EQ(s->transformState, Saudan::TransformState::NORMAL);
    ASSERT_TRUE(runUntil(
        [&] { return s->state == Saudan::State::IDLE || s->state == Saudan::State::APPROACH; }, 2 * STEP));
    EXPECT_TRUE(newMissiles().empty());
}

// Under control from a camera behind the Saudan, with the aimer's screen point on a far wall.
class SaudanControlTest : public SaudanTest {
protected:
    void SetUp() override {
        SaudanTest::SetUp();
        GameObject& wall = GameObject::create("Wall");
        wall.setLayer(Layers::GROUND);
        wall.transform().setPosition({0.0f, 0.0f, 40.0f});
        wall.addComponent<BoxCollider>().setSize({200.0f, 100.0f, 1.0f});
        GameObject& eye = GameObject::create("Main Camera");
        eye.setTag("MainCamera");
        eye.transform().setPosition({0.0f, 4.0f, -10.0f});
        camera = &eye.addComponent<Camera>();
        GameObject& aimerObject = GameObject::create("SaudanAimer");
        aimerAnimator = &stateAnimator(aimerObject, {SaudanAimerAnim::MISS, SaudanAimerAnim::HIT});
        aimer = &aimerObject.addComponent<SaudanAimerScript>();
        aimer->aimerAnimator = Handle<Animator>(aimerAnimator);
        Pilot& pilot = GameObject::create("Pilot").addComponent<Pilot>();
        pilot.unit = Handle<Bot>(s);
        pilot.camera = Handle<Camera>(camera);
        pilot.aimer = Handle<Transform>(aimerObject.transform());
        pad = &GameObject::create("ControlPad").addComponent<ControlMenu>();
    }

    void aimAt(const Vector3& world) {
        const Vector3 screen = camera->worldToScreenPoint(world);
        aimer->transform().setPosition({screen.x, screen.y, 0.0f});
    }

    Camera* camera = nullptr;
    Animator* aimerAnimator = nullptr;
    SaudanAimerScript* aimer = nullptr;
    ControlMenu* pad = nullptr;
};

// On no unit all six follow the one marker at the aimed point, which stays there until the next
// salvo 6.75 s later; the bar refills linearly in between. Aimed at itself, the Saudan aims past.
TEST_F(SaudanControlTest, DirectControlFollowsTheMarkerEverySixPointSevenFive) {
    const Vector3 first{5.0f, 3.0f, 39.5f};
    aimAt(first);
    wake();
    s->takeControl();
    pad->setAttack1(true);
    EXPECT_FALSE(salvoWithin(1.0f)) << "fired while closed";
    pad->DoTransform();
    ASSERT_TRUE(salvoWithin(Saudan::TRANSFORM_TIME + 0.1f));
    const float fired = now();
    ASSERT_EQ(salvo.size(), 6u);
    EXPECT_EQ(aimedAt(salvo, s->fixedTarget.get()), 6);
    EXPECT_LT(Vector3::distance(s->fixedTarget->position(), first), 0.05f);
    EXPECT_NEAR(s->nextTimeCanShoot, fired + Saudan::TPS_RELOAD, EPS);

    // The Saudan itself under the aimer: looked through, to the wall behind it.
    aimAt(s->getPos());
    for (const float part : {0.25f, 0.5f, 0.9f}) {
        ASSERT_TRUE(runUntil([&] { return now() >= fired + part * Saudan::TPS_RELOAD - STEP / 2.0f; }, 7.0f));
        SCOPED_TRACE(part);
        EXPECT_NEAR(s->getAmmoMeter(), (now() - fired) / Saudan::TPS_RELOAD, EPS);
        EXPECT_LT(Vector3::distance(s->fixedTarget->position(), first), 0.05f) << "the marker moved";
        EXPECT_EQ(SaudanAimerScript::getHitBot(), nullptr);
    }
    ASSERT_TRUE(salvoWithin(Saudan::TPS_RELOAD));
    EXPECT_NEAR(now() - fired, Saudan::TPS_RELOAD, STEP + EPS);
    EXPECT_EQ(aimedAt(salvo, s->fixedTarget.get()), 6);
    EXPECT_GT(s->fixedTarget->position().z, 39.0f) << "the salvo went for its own launcher";
}

// With a unit under the aimer the salvo homes on its first target point. Without an aimer there
// is no salvo and the reload is not spent.
TEST_F(SaudanControlTest, AUnitUnderTheAimerDrawsTheSalvoAndNoAimerNone) {
    TestBot& e = enemy(150.0f, {0.0f, 2.0f, 20.0f});
    aimAt(e.getPos());
    wake();
    s->takeControl();
    pad->setAttack1(true);
    pad->DoTransform();
    ASSERT_TRUE(salvoWithin(Saudan::TRANSFORM_TIME + 0.1f));
    EXPECT_EQ(aimedAt(salvo, aim(e)), 6);

    Object::destroy(*aimer); // the aimer image stays, its script is gone
    const float reloaded = s->nextTimeCanShoot;
    runFor(Saudan::TPS_RELOAD + 0.5f);
    EXPECT_TRUE(newMissiles().empty()) << "fired with no aimer";
    EXPECT_FLOAT_EQ(s->nextTimeCanShoot, reloaded);
}

// "AimerHit" plays once as the aim moves onto a unit and "AimerMiss" once as it leaves; the
// controlled unit does not count as one.
TEST_F(SaudanControlTest, TheAimerChangesItsLookOnlyOnTheChange) {
    TestBot& e = enemy(150.0f, {0.0f, 2.0f, 20.0f});
    aimAt({-5.0f, 3.0f, 39.5f});
    engine.runFrame(STEP);
    EXPECT_EQ(aimer->state, SaudanAimerScript::State::SHOWING_MISS);
    EXPECT_EQ(SaudanAimerScript::getHitBot(), nullptr);
    EXPECT_LT(Vector3::distance(SaudanAimerScript::getTargetPoint(), {-5.0f, 3.0f, 39.5f}), 0.05f);
    EXPECT_TRUE(aimerAnimator->isCurrentState(SaudanAimerAnim::MISS));

    aimAt(e.getPos());
    engine.runFrame(STEP);
    EXPECT_EQ(SaudanAimerScript::getHitBot(), &e);
    EXPECT_EQ(aimer->state, SaudanAimerScript::State::SHOWING_HIT);
    EXPECT_TRUE(aimerAnimator->isCurrentState(SaudanAimerAnim::HIT));
    runFor(1.5f);
    EXPECT_GT(aimerAnimator->currentNormalizedTime(), 0.9f) << "replayed while on the same unit";

    aimAt({-5.0f, 3.0f, 39.5f});
    engine.runFrame(STEP);
    EXPECT_EQ(aimer->state, SaudanAimerScript::State::SHOWING_MISS);
    EXPECT_TRUE(aimerAnimator->isCurrentState(SaudanAimerAnim::MISS));
    runFor(1.5f);
    EXPECT_GT(aimerAnimator->currentNormalizedTime(), 0.9f) << "replayed while on no unit";

    e.takeControl();
    aimAt(e.getPos());
    runFor(3 * STEP);
    EXPECT_EQ(SaudanAimerScript::getHitBot(), nullptr) << "the controlled unit counted";
    EXPECT_EQ(aimer->state, SaudanAimerScript::State::SHOWING_MISS);
    EXPECT_GT(SaudanAimerScript::getTargetPoint().z, 39.0f);
}

} // namespace
} // namespace kx::test
