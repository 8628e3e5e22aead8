/*
 * Runs a Forcher through its form change, salvo, re-arm, shield and direct control on simulated
 * time, in a scene built by hand for each test. SetUp builds the unit, and wake starts it and
 * notes which slots are loaded. From then on observe turns each loaded slot found empty into an
 * entry in shots, and the tests hold those times and slots against the constants of Forcher. Tests
 * that read shots therefore have to call wake before they run frames. Time moves in steps of STEP,
 * so many limits allow a few steps of slack.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "units/control/ControlMenu.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/ForceShieldBotComponent.h"
#include "units/presets/Forcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx::test {
namespace {

constexpr float EPS = 1e-3f;

// One observed launch. The time is that of the frame in which the slot was first seen empty, so it
// is exact only to a frame.
struct Shot {
    float time;
    int slot;
};

// A Forcher on a frozen body at the origin, facing +z, its four launchers 1.5 ahead at height 1.
class ForcherTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(7);
        makeSandbox();
        projectile = GameObject::createDormant("TestProjectile");
        build();
    }

    void build() {
        GameObject& root = GameObject::create("Forcher");
        f = &root.addComponent<Forcher>();
        GameObject& body = frozenBody(root, *f, {2.0f, 1.0f, 2.0f});
        f->motionTarget = Handle<Transform>(childAt(root, "MotionTarget", {}));
        f->hozDirectorRef = Handle<Transform>(childAt(body, "HozDirectorRef", {0.0f, 1.0f, 0.0f}));
        Transform& turret = childAt(body, "HozDirector", {0.0f, 1.0f, 0.0f});
        f->hozDirector = Handle<Transform>(turret);
        f->leftBonnetRef =
            Handle<Transform>(childAt(f->hozDirectorRef->gameObject(), "LB", {-0.5f, 0.0f, 0.0f}));
        f->rightBonnetRef =
            Handle<Transform>(childAt(f->hozDirectorRef->gameObject(), "RB", {0.5f, 0.0f, 0.0f}));
        f->leftBonnet = Handle<Transform>(childAt(turret.gameObject(), "LB", {-0.5f, 0.0f, 0.0f}));
        f->rightBonnet = Handle<Transform>(childAt(turret.gameObject(), "RB", {0.5f, 0.0f, 0.0f}));
        for (size_t i = 0; i < Forcher::SLOTS; ++i) {
            Transform& launcher =
                childAt(turret.gameObject(), "Launcher", {-0.45f + 0.3f * static_cast<float>(i), 0.0f, 1.5f});
            f->projPos[i] = Handle<GameObject>(childAt(launcher.gameObject(), "Projectile", {}).gameObject());
            f->projSepAnimator[i] = Handle<Animator>(
                stateAnimator(launcher.gameObject(), {ForcherAnim::IDLE, ForcherAnim::RELOAD}));
        }
        f->projectilePrefab = Handle<GameObject>(projectile.get());
        f->bodyAnimator =
            Handle<Animator>(stateAnimator(body, {ForcherAnim::CLOSED, ForcherAnim::TRANSFORM,
                                                  ForcherAnim::DETRANSFORM, ForcherAnim::RELOAD}));
        f->connsAnimator = Handle<Animator>(
            stateAnimator(turret.gameObject(), {ForcherAnim::CONNS_DOWN, ForcherAnim::CONNS_UP}));
        f->vroomAnimator = Handle<Animator>(
            stateAnimator(root, {ForcherAnim::VROOM_MUTE, ForcherAnim::VROOM_OFF, ForcherAnim::VROOM_ON}));
        buildShield(body);

        EnemyDetector& eyes = GameObject::create("Eyes", body).addComponent<EnemyDetector>();
        eyes.transform().setLocalPosition({0.0f, 1.5f, 0.0f});
        eyes.myUnit = Handle<Bot>(f);
        f->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(childAt(body, "Top", {0.0f, 0.3f, 0.0f}));
        points.points.emplace_back(body.transform());
        f->targetPoints = Handle<TargetPoints>(points);
        f->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    // Adds the shield in its off state, with the object inactive and the collider disabled, so
    // that a test can see each of them being switched on. It runs before init, so the shield is
    // already in botComponents by then.
    void buildShield(GameObject& body) {
        GameObject& field = GameObject::create("ForceField", body);
        field.setLayer(Layers::FORCE_FIELD);
        SphereCollider& sphere = field.addComponent<SphereCollider>();
        sphere.setRadius(0.1f);
        sphere.setEnabled(false);
        ForceShieldBotComponent& shield = field.addComponent<ForceShieldBotComponent>();
        shield.bot = Handle<Bot>(f);
        shield.initialHealth = 300.0f;
        field.setActive(false);
        f->forceField = Handle<GameObject>(field);
        f->forceFieldCollider = Handle<Collider>(sphere);
        f->forceShieldBotComponent = Handle<ForceShieldBotComponent>(shield);
        f->botComponents.emplace_back(shield);
        f->wheelNormalMat = Material::create("Off", Color::black());
        f->wheelLightMat = Material::create("On", Color::white());
        for (auto& row : f->lights)
            for (Handle<MeshRenderer>& light : row)
                light = Handle<MeshRenderer>(GameObject::create("Light", body).addComponent<MeshRenderer>());
    }

    static TestBot& target(int team, const Vector3& at) { return makeTarget("target", team, at); }

    // The load is read after the unit has woken, as the baseline for observe. Without it a slot
    // that emptied before the first observed frame would never count as a shot.
    void wake() {
        wakeNow(*f);
        for (int slot = 0; slot < Forcher::SLOTS; ++slot)
            loaded[static_cast<size_t>(slot)] = f->isLoaded(slot);
    }

    // One frame; a slot that empties has fired.
    void observe() override {
        // Only the change from loaded to empty counts, so a slot that stays empty is recorded once
        // and a refill not at all. Emptying by another cause, such as giving up control, looks the
        // same, so shots is to be read before that. Slots that empty in one frame are entered in
        // slot order with equal times, which is why the tests check the times too.
        for (int slot = 0; slot < Forcher::SLOTS; ++slot) {
            const bool on = f->isLoaded(slot);
            if (loaded[static_cast<size_t>(slot)] && !on)
                shots.push_back({now(), slot});
            loaded[static_cast<size_t>(slot)] = on;
        }
    }

    // Rows of lights lit, each tested on all eight of its lights.
    std::vector<bool> litRows() const {
        std::vector<bool> rows;
        for (const auto& row : f->lights) {
            bool lit = true;
            for (const Handle<MeshRenderer>& light : row)
                lit = lit && light->sharedMaterial() == f->wheelLightMat;
            rows.push_back(lit);
        }
        return rows;
    }

    std::unique_ptr<GameObject> projectile;
    Forcher* f = nullptr;
    std::vector<Shot> shots;
    std::array<bool, Forcher::SLOTS> loaded{};
};

// The first shot waits for the 3 s transformation; four shots follow 0.2 s apart in slot order;
// after 0.5 to 1 s the unit re-arms for 3.5 s, the projectiles back 1.5 s into it, and fires again.
TEST_F(ForcherTest, SalvosOfFourAfterTheTransformationAndARearm) {
    target(1, {0.0f, 1.0f, 20.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return f->transformState == Forcher::TransformState::TRANSFORMING; }, 1.0f));
    const float opening = now();
    ASSERT_TRUE(runUntil([&] { return shots.size() >= 4; }, 6.0f));
    EXPECT_GE(shots[0].time - opening, Forcher::TRANSFORM_TIME);
    EXPECT_LE(shots[0].time - opening, Forcher::TRANSFORM_TIME + 3 * STEP);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shots[i].slot, static_cast<int>(i));
        // Each gap can stretch to the next whole frame and these delays add up, so the tolerance
        // grows with i: shot 3 is due 0.6 s after shot 0, with three steps to spare.
        EXPECT_NEAR(shots[i].time - shots[0].time, static_cast<float>(i) * Forcher::SHOT_GAP,
                    static_cast<float>(i) * STEP + EPS);
    }
    EXPECT_FLOAT_EQ(f->getAmmoMeter(), 0.0f);

    // timeTillArmed holds a point in time, not a duration, so a value beyond now() means the
    // re-arm is running.
    ASSERT_TRUE(runUntil([&] { return f->timeTillArmed > now(); }, 1.2f));
    const float rearm = now();
    EXPECT_GE(rearm - shots[3].time, 0.5f);
    EXPECT_LE(rearm - shots[3].time, 1.0f + 2 * STEP);
    ASSERT_TRUE(runUntil([&] { return f->isLoaded(0); }, 2.0f));
    EXPECT_NEAR(now() - rearm, Forcher::LOAD_SHOWN_AT, 2 * STEP + EPS);
    // Slot 3 is loaded in the same frame as slot 0, so the refill does not go slot by slot.
    EXPECT_TRUE(f->isLoaded(3));
    ASSERT_TRUE(runUntil([&] { return shots.size() > 4; }, 3.0f));
    EXPECT_EQ(shots[4].slot, 0);
    EXPECT_GE(shots[4].time - rearm, Forcher::RE_ARM_TIME);
    EXPECT_EQ(f->transformState, Forcher::TransformState::TRANSFORMED) << "closed during the re-arm";
}

// A move order is ignored while transforming; given open, the unit closes (3 s) and then drives;
// a re-arm holds the closing back until it ends.
TEST_F(ForcherTest, MoveOrdersWaitForTheFormAndTheRearm) {
    target(1, {0.0f, 1.0f, 20.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return f->transformState == Forcher::TransformState::TRANSFORMING; }, 1.0f));
    EXPECT_TRUE(f->bodyAnimator->isCurrentState(ForcherAnim::TRANSFORM));
    // The destination differs from zero, so the zero found below proves that the order was dropped
    // and not stored for later.
    f->moveCommand({30.0f, 0.0f, 0.0f});
    EXPECT_EQ(f->state, Forcher::State::FIGHT);
    EXPECT_EQ(f->moveCommandDestination, Vector3::zero());
    ASSERT_TRUE(runUntil([&] { return f->transformState == Forcher::TransformState::TRANSFORMED; },
                         Forcher::TRANSFORM_TIME + STEP));
    EXPECT_TRUE(f->connsAnimator->isCurrentState(ForcherAnim::CONNS_UP));

    // Starts the re-arm in the same instant as the order, so ordered marks the start of both and
    // the closing is due one full RE_ARM_TIME after it.
    f->armUp();
    f->moveCommand({30.0f, 0.0f, 0.0f});
    EXPECT_EQ(f->state, Forcher::State::TAKING_ORDER_FORM);
    const float ordered = now();
    ASSERT_TRUE(runUntil([&] { return f->transformState == Forcher::TransformState::RETURNING; },
                         Forcher::RE_ARM_TIME + 2 * STEP));
    EXPECT_NEAR(now() - ordered, Forcher::RE_ARM_TIME, 2 * STEP + EPS);
    EXPECT_TRUE(f->connsAnimator->isCurrentState(ForcherAnim::CONNS_DOWN));
    EXPECT_EQ(f->state, Forcher::State::TAKING_ORDER_FORM);
    const float closing = now();
    ASSERT_TRUE(runUntil([&] { return f->state == Forcher::State::FOLLOWING_ORDER; },
                         Forcher::DETRANSFORM_TIME + 2 * STEP));
    EXPECT_NEAR(now() - closing, Forcher::DETRANSFORM_TIME, 2 * STEP + EPS);
    EXPECT_EQ(f->transformState, Forcher::TransformState::NORMAL);
    // The form is already NORMAL while the animator still stands in DETRANSFORM, so the animation
    // state alone does not tell whether the unit is still closing.
    EXPECT_TRUE(f->bodyAnimator->isCurrentState(ForcherAnim::DETRANSFORM));
}

// The field comes on 2.5 s into a transformation; the wheel lights show its health by thirds and
// it goes off once its health is used up.
TEST_F(ForcherTest, TheForceFieldAndItsLights) {
    wake();
    f->transformBot();
    // Stops two steps short of the 2.5 s, and the next run ends two steps past it, so the switch
    // is pinned to a span of four frames.
    runFor(Forcher::SHIELD_ON_DELAY - 2 * STEP);
    EXPECT_FALSE(f->forceField->activeSelf());
    runFor(4 * STEP);
    EXPECT_TRUE(f->forceField->activeSelf());
    EXPECT_TRUE(f->forceFieldCollider->enabled());

    ForceShieldBotComponent& shield = *f->forceShieldBotComponent;
    const float full = shield.getInitHealth();
    struct Case {
        float ratio;
        std::vector<bool> rows;
    };
    const Case cases[] = {{1.0f, {true, true, true}},
                          {0.5f, {true, true, false}},
                          {0.2f, {true, false, false}},
                          {0.0f, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        // Deals exactly what separates the present health from the wanted one: with 300 as full
        // health, the cases deal 0, 150, 90 and 60.
        shield.doDamage(shield.getHealth() - c.ratio * full, nullptr);
        EXPECT_EQ(litRows(), c.rows);
        EXPECT_EQ(f->forceField->activeSelf(), c.ratio > 0.0f);
        EXPECT_EQ(f->forceFieldCollider->enabled(), c.ratio > 0.0f);
    }
}

// Under control attack 1 fires one slot per 0.2 s in slot order and only open; the empty unit
// re-arms by itself and the bar runs from 0 to 1 over the re-arm. Taking or releasing control
// with a partial load empties every slot.
TEST_F(ForcherTest, DirectControlFiresSlotBySlotAndDropsAPartialLoad) {
    target(1, {0.0f, 1.0f, 20.0f});
    ControlMenu& pad = pilotSeat(*f);
    wake();
    f->takeControl();
    // Attack stays held through the closed second and the whole form change, so the salvo starts
    // with no further attack input once the unit is open.
    pad.setAttack1(true);
    runFor(1.0f);
    EXPECT_TRUE(shots.empty()) << "fired while closed";
    EXPECT_TRUE(f->vroomAnimator->isCurrentState(ForcherAnim::VROOM_OFF));
    pad.DoTransform();
    ASSERT_TRUE(runUntil([&] { return !shots.empty(); }, Forcher::TRANSFORM_TIME + 0.5f));
    ASSERT_TRUE(runUntil([&] { return shots.size() == 4; }, 1.0f));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shots[i].slot, static_cast<int>(i));
        EXPECT_GE(shots[i].time - shots[0].time, static_cast<float>(i) * Forcher::SHOT_GAP - EPS);
    }
    EXPECT_GT(f->timeTillArmed, now()) << "no re-arm after the last slot";
    EXPECT_NEAR(f->getAmmoMeter(), 0.0f, 2 * STEP / Forcher::RE_ARM_TIME);
    runFor(Forcher::RE_ARM_TIME / 2.0f);
    EXPECT_NEAR(f->getAmmoMeter(), 0.5f, 0.05f);
    // Released before the re-arm ends; otherwise the unit would fire as soon as it is armed and
    // spoil the count of shots below.
    pad.setAttack1(false);
    runFor(Forcher::RE_ARM_TIME / 2.0f + 2 * STEP);
    EXPECT_FLOAT_EQ(f->getAmmoMeter(), 1.0f);

    pad.setAttack1(true);
    // shots counts on from the first salvo: 6 means two of the new load are gone, which leaves two
    // slots loaded for releaseControl to empty.
    ASSERT_TRUE(runUntil([&] { return shots.size() == 6; }, 1.0f));
    pad.setAttack1(false);
    f->releaseControl();
    EXPECT_EQ(f->state, Forcher::State::IDLE);
    for (int slot = 0; slot < Forcher::SLOTS; ++slot)
        EXPECT_FALSE(f->isLoaded(slot)) << slot;
}

// Re-arming: the share of the 3.5 s gone; otherwise full while any slot is loaded, else empty.
TEST_F(ForcherTest, TheAmmunitionMeter) {
    wake();
    struct Case {
        float armedIn;
        int loadedSlots;
        float meter;
    };
    // Traced through 1 - armedIn / 3.5: 3.5 gives 0 even with four slots loaded, since a running
    // re-arm comes first, and 1.75 gives 0.5. With the time 0.1 s in the past the slots decide,
    // and one loaded slot is enough for a full bar.
    for (const Case c :
         {Case{3.5f, 4, 0.0f}, Case{1.75f, 0, 0.5f}, Case{-0.1f, 1, 1.0f}, Case{-0.1f, 0, 0.0f}}) {
        SCOPED_TRACE(c.armedIn);
        // No frame runs between setting and reading, so now() stands still and the unit cannot
        // change the slots in between, which allows the tight tolerance.
        f->timeTillArmed = now() + c.armedIn;
        for (int slot = 0; slot < Forcher::SLOTS; ++slot)
            f->projPos[static_cast<size_t>(slot)]->setActive(slot < c.loadedSlots);
        EXPECT_NEAR(f->getAmmoMeter(), c.meter, 1e-4f);
    }
}

} // namespace
} // namespace kx::test
