/*
 * Puts a HotHead through its jump attack on simulated time: whom the head hurts, how the AI and a
 * pilot come to a jump, and what is left when the head or the unit dies. SetUp builds the unit
 * with its head, one hit master and two hit triggers, and wake starts it. The damage test hands
 * transforms straight to the master instead of waiting for bodies to collide, so its rules are
 * tried apart from the physics. The jump tests watch the states, animators and timers the unit
 * sets, and take a switched-on master as the mark of an open hit window.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "units/control/ControlMenu.h"
#include "units/core/BotComponentDamageTaker.h"
#include "units/core/BotDamageTaker.h"
#include "units/perception/EnemyDetector.h"
#include "units/presets/HotHead.h"
#include "units/presets/HotHeadBotComponent.h"
#include "units/presets/HotHeadHitMaster.h"
#include "units/presets/HotHeadHitTrigger.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::test {
namespace {

constexpr float EPS = 1e-3f;
constexpr float HEAD_DAMAGE = 100.0f;

// A HotHead on a frozen body at the origin, facing +z, its head with two hit triggers in front.
class HotHeadTest : public UnitFixture {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(11);
        map = &makeSandbox();
        build();
    }

    // bodyRef has to be set before buildHead, which hangs the head under it, and init comes last,
    // when the head is already in botComponents.
    void build() {
        GameObject& root = GameObject::create("HotHead");
        h = &root.addComponent<HotHead>();
        GameObject& body = frozenBody(root, *h);
        h->motionTarget = Handle<Transform>(partAt(root, "MotionTarget", {}).transform());
        // Turns by 90 degrees about x when the unit transforms, as the direct control test checks,
        // and the head goes with it as a child.
        h->bodyRef = Handle<Transform>(partAt(body, "BodyRef", {0.0f, 0.5f, 0.3f}).transform());
        h->bodyAnimator = Handle<Animator>(
            stateAnimator(body, {HotHeadAnim::NORMAL, HotHeadAnim::TRANSFORM, HotHeadAnim::DETRANSFORM}));
        h->gunLAnimator = Handle<Animator>(stateAnimator(
            partAt(body, "GunL", {}), {HotHeadAnim::SHOWN, HotHeadAnim::HIDE, HotHeadAnim::SHOW}));
        h->gunRAnimator = Handle<Animator>(stateAnimator(
            partAt(body, "GunR", {}), {HotHeadAnim::SHOWN, HotHeadAnim::HIDE, HotHeadAnim::SHOW}));
        h->legsAnimator = Handle<Animator>(stateAnimator(
            partAt(body, "Legs", {}), {HotHeadAnim::LEGS_IDLE, HotHeadAnim::LEGS_WALK, HotHeadAnim::LEGS_RUN,
                                       HotHeadAnim::LEGS_WALK_BACKWARDS, HotHeadAnim::LEGS_JUMP}));
        for (Handle<GameObject>* setter : {&h->footSetterL, &h->footSetterR}) {
            GameObject& o = partAt(body, "FootSetter", {});
            o.setActive(false);
            *setter = Handle<GameObject>(o);
        }
        buildHead();

        EnemyDetector& eyes = partAt(body, "Eyes", {0.0f, 1.5f, 0.0f}).addComponent<EnemyDetector>();
        eyes.myUnit = Handle<Bot>(h);
        h->enemyDetector = Handle<EnemyDetector>(eyes);
        TargetPoints& points = root.addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(h->bodyRef.get());
        points.points.emplace_back(body.transform());
        h->targetPoints = Handle<TargetPoints>(points);
        h->init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
    }

    void buildHead() {
        GameObject& head = partAt(h->bodyRef->gameObject(), "Head", {0.0f, 0.0f, 0.3f});
        head.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        head.addComponent<BotComponentDamageTaker>();
        part = &head.addComponent<HotHeadBotComponent>();
        part->bot = Handle<Bot>(h);
        part->botComponent = Handle<GameObject>(head);
        part->initialHealth = 200.0f;
        part->newRgBodyMass = 30.0f;
        head.getComponent<BotComponentDamageTaker>()->botComponent = Handle<BotComponent>(part);
        h->botComponents.emplace_back(part);
        master = &head.addComponent<HotHeadHitMaster>();
        master->bot = Handle<Bot>(h);
        master->damage = HEAD_DAMAGE;
        // Starts off, as between jumps: a master that is on accepts hits, and switching it on
        // begins a new activation.
        master->setEnabled(false);
        h->hitMaster = Handle<HotHeadHitMaster>(master);
        for (float x : {-0.2f, 0.2f}) {
            // Both zones lead to the one master, so a victim touched by both is still counted once
            // per activation.
            GameObject& zone = partAt(head, "HitTrigger", {x, 0.0f, 0.2f});
            zone.addComponent<SphereCollider>().setTrigger(true);
            HotHeadHitTrigger& trigger = zone.addComponent<HotHeadHitTrigger>();
            trigger.hitMaster = Handle<HotHeadHitMaster>(master);
            part->hitTriggers.emplace_back(trigger);
        }
    }

    // A unit whose root is shootable, with a shootable part; 1000 from the HotHead unless placed.
    TestBot& victim(int team, const Vector3& at = {0.0f, 0.0f, 1000.0f}) {
        // The root and the part each get a damage taker and 1000 health of their own, so a hit on
        // one leaves the other as it was and the master counts them as two victims. The default
        // distance keeps real contacts with the head from adding to the damage a test deals by
        // hand.
        TestBot& u = makeUnit("victim", team, at);
        u.baseHealth = 1000.0f;
        u.gameObject().addComponent<BotDamageTaker>().bot = Handle<Bot>(u);
        TargetPoints& points = u.gameObject().addComponent<TargetPoints>();
        points.highestPoint = Handle<Transform>(u.transform());
        points.points.emplace_back(u.transform());
        u.targetPoints = Handle<TargetPoints>(points);
        TestPart& p = addPart(u, "victim part");
        p.baseHealth = 1000.0f;
        p.gameObject().addComponent<BotComponentDamageTaker>().botComponent = Handle<BotComponent>(p);
        u.init(team, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        return u;
    }

    void wake() { wakeNow(*h); }

    Map* map = nullptr;
    HotHead* h = nullptr;
    HotHeadBotComponent* part = nullptr;
    HotHeadHitMaster* master = nullptr;
};

// Within one activation every unit and unit part is damaged once, however many contacts report it;
// the unit's own colliders and a disabled master deal nothing; team mates only with friendly fire.
TEST_F(HotHeadTest, TheHeadDamagesEachVictimOncePerJump) {
    TestBot& enemy = victim(1);
    TestBot& mate = victim(0);
    wake();
    master->processHit(enemy.transform());
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f) << "hit while off";

    master->setEnabled(true);
    // Fifteen reports, of which two count: the enemy's root and its part lose 100 each. The unit's
    // own body and head and the team mate are turned away on every pass.
    for (int contact = 0; contact < 3; ++contact) {
        master->processHit(enemy.transform());
        master->processHit(enemy.botComponents[0]->transform());
        master->processHit(h->mainRgBody->transform());
        master->processHit(part->transform());
        master->processHit(mate.transform());
    }
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f - HEAD_DAMAGE);
    EXPECT_FLOAT_EQ(enemy.botComponents[0]->health, 1000.0f - HEAD_DAMAGE);
    EXPECT_FLOAT_EQ(h->health, HotHead::INIT_HEALTH);
    EXPECT_FLOAT_EQ(part->health, 200.0f);
    EXPECT_FLOAT_EQ(mate.health, 1000.0f) << "friendly fire is off";
    EXPECT_TRUE(master->sounded);

    runFor(HotHeadHitMaster::HIT_WINDOW + 2 * STEP);
    EXPECT_FALSE(master->enabled()) << "the window never closed";
    master->processHit(enemy.transform());
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f - HEAD_DAMAGE);

    map->enableFriendlyFire();
    h->damageMultiplier = 2.0f;
    // Switching on again starts a fresh activation: it clears sounded and forgets the earlier
    // victims, so the enemy can be hurt a second time.
    master->setEnabled(true);
    EXPECT_FALSE(master->sounded);
    master->processHit(enemy.transform());
    master->processHit(mate.transform());
    // The doubled damage is 200 a hit: the enemy goes from 900 to 700, and the team mate, hurt for
    // the first time, from 1000 to 800.
    EXPECT_FLOAT_EQ(enemy.health, 1000.0f - 3.0f * HEAD_DAMAGE) << "a new jump hits again, scaled";
    EXPECT_FLOAT_EQ(mate.health, 1000.0f - 2.0f * HEAD_DAMAGE);
}

// The AI jumps only transformed: first sight, a 0 to 0.5 s delay, then the 2 s transformation. The
// jump aims the motion target at the enemy, opens the hit window, then the unit pauses 1.6 s and
// backs off for at most 2 s before it charges again.
TEST_F(HotHeadTest, TheAIJumpsOnlyTransformedAndThenBacksOff) {
    victim(1, {0.0f, 0.0f, 4.0f});
    wake();
    ASSERT_TRUE(runUntil([&] { return h->state == HotHead::State::CHARGE; }, 1.0f));
    const float seen = now();
    engine.runFrame(STEP);
    EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_RUN));
    ASSERT_TRUE(runUntil([&] { return h->state == HotHead::State::AFTER_JUMP; }, 3.0f));
    // A span since first sight, not a point in time; subtracting it and seen from now() further
    // down gives the time since the jump.
    const float jumped = now() - seen;
    // The random delay can be 0, so the jump may come after 2 s; with the longest delay it comes
    // after 2.5 s, plus the frames in which changes are noticed.
    EXPECT_GE(jumped, HotHead::TRANSFORM_TIME);
    EXPECT_LE(jumped, HotHead::TRANSFORM_TIME + HotHead::TRANSFORM_DELAY_MAX + 3 * STEP);
    EXPECT_EQ(h->transformState, HotHead::TransformState::TRANSFORMED);
    EXPECT_TRUE(h->gunLAnimator->isCurrentState(HotHeadAnim::HIDE));
    EXPECT_TRUE(master->enabled());
    EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_JUMP));
    EXPECT_NEAR(h->nextTimeCanJump, now() + HotHead::JUMP_GAP, EPS);
    // The enemy stands at z = 4, yet the target lies beyond 90: the jump takes the direction to
    // the enemy and places the motion target far past it.
    EXPECT_GT(h->motionTarget->position().z, 90.0f);

    ASSERT_TRUE(runUntil([&] { return h->subState == HotHead::AfterJumpStep::BACKING_AWAY; }, 2.0f));
    EXPECT_NEAR(now() - seen - jumped, HotHead::JUMP_PAUSE + HotHead::JUMP_WAIT, 4 * STEP);
    EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_WALK_BACKWARDS));
    ASSERT_TRUE(
        runUntil([&] { return h->state == HotHead::State::CHARGE; }, HotHead::BACK_AWAY_LIMIT + 2 * STEP));
    // On a frozen body the unit gains no distance, so it is the time limit that has to end the
    // retreat.
    EXPECT_GT(h->timeWalkingBackwards, HotHead::BACK_AWAY_LIMIT);
    ASSERT_TRUE(runUntil([&] { return h->state == HotHead::State::AFTER_JUMP; }, 1.0f)) << "no second jump";
}

// Under control: a jump along the body's flattened forward only transformed; for 1.5 s after it the
// pad's transform switch and the legs are ignored while the bar refills linearly.
TEST_F(HotHeadTest, DirectControlJumpsAndHoldsChangesForTheRefill) {
    ControlMenu& pad = pilotSeat(*h);
    wake();
    h->takeControl();
    pad.setAttack1(true);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(h->nextTimeCanJump, 0.0f) << "jumped untransformed";
    EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_IDLE));
    EXPECT_EQ(h->bodyRef->localEulerAngles(), Vector3::zero());

    pad.DoTransform();
    ASSERT_TRUE(runUntil([&] { return h->transformState == HotHead::TransformState::TRANSFORMED; },
                         HotHead::TRANSFORM_TIME + 2 * STEP));
    EXPECT_NEAR(h->bodyRef->localEulerAngles().x, 90.0f, 0.1f);
    // Checked in the very frame in which the form was seen as TRANSFORMED, so the held attack must
    // not need another frame. jumpAt is then the time of the jump itself.
    ASSERT_GT(h->nextTimeCanJump, 0.0f) << "attack held, but no jump once transformed";
    const float jumpAt = now();
    EXPECT_NEAR(h->nextTimeCanJump, jumpAt + HotHead::JUMP_GAP, EPS);
    EXPECT_TRUE(master->enabled());
    EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_JUMP));
    EXPECT_GT(h->motionTarget->position().z, 90.0f);
    pad.setAttack1(false);
    // Asked for right after the jump but not taken up before the refill ends: needToTransform
    // stays true throughout the cases below.
    pad.DoDeTransform();

    struct Case {
        float at;
        float meter;
    };
    // The bar is the time since the jump over 1.5 s: 0.375 gives 0.25, 0.75 gives 0.5 and 1.2
    // gives 0.8.
    for (const Case c : {Case{0.375f, 0.25f}, Case{0.75f, 0.5f}, Case{1.2f, 0.8f}}) {
        // Half a step of tolerance picks the frame nearest to the wanted time, so rounding in the
        // summed steps cannot push the check a whole frame later.
        ASSERT_TRUE(runUntil([&] { return now() >= jumpAt + c.at - STEP / 2.0f; }, 1.0f));
        SCOPED_TRACE(c.at);
        EXPECT_NEAR(h->getAmmoMeter(), (now() - jumpAt) / HotHead::JUMP_GAP, EPS);
        EXPECT_NEAR(h->getAmmoMeter(), c.meter, STEP / HotHead::JUMP_GAP + EPS);
        EXPECT_TRUE(h->needToTransform) << "the switch was read during the refill";
        EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_JUMP));
    }
    ASSERT_TRUE(runUntil([&] { return h->transformState == HotHead::TransformState::RETURNING; }, 0.5f));
    EXPECT_FLOAT_EQ(h->getAmmoMeter(), 1.0f);
    EXPECT_TRUE(h->legsAnimator->isCurrentState(HotHeadAnim::LEGS_IDLE));
    EXPECT_TRUE(h->bodyAnimator->isCurrentState(HotHeadAnim::DETRANSFORM));
    EXPECT_TRUE(h->gunRAnimator->isCurrentState(HotHeadAnim::HIDE));
    runFor(HotHead::GUNS_SHOW_DELAY + 2 * STEP);
    EXPECT_TRUE(h->gunRAnimator->isCurrentState(HotHeadAnim::SHOW));
    EXPECT_EQ(h->bodyRef->localEulerAngles(), Vector3::zero());

    h->releaseControl();
    EXPECT_EQ(h->state, HotHead::State::IDLE);
}

// A dead head falls off as a body of its own and its triggers go; the unit's death stops the hit
// and switches the feet on.
TEST_F(HotHeadTest, TheHeadFallsOffAndTheDeadUnitStopsHitting) {
    wake();
    part->doDamage(1000.0f, nullptr);
    engine.runFrame(STEP);
    GameObject& head = *part->botComponent;
    ASSERT_NE(head.getComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(head.getComponent<Rigidbody>()->mass(), 30.0f);
    // The head used to hang under bodyRef; as a body of its own it is now a direct child of the
    // unit's root.
    EXPECT_EQ(head.transform().parent(), &h->transform());
    EXPECT_TRUE(head.getComponentsInChildren<HotHeadHitTrigger>(true).empty());

    master->setEnabled(true);
    h->doDamage(10000.0f, nullptr);
    engine.runFrame(STEP);
    EXPECT_FALSE(master->enabled());
    EXPECT_TRUE(h->footSetterL->activeSelf());
    EXPECT_TRUE(h->footSetterR->activeSelf());
    // Both handles are empty after death, so code that can run on a dead unit has to test them
    // before use.
    EXPECT_FALSE(h->legsAnimator);
    EXPECT_FALSE(h->bodyAnimator);
}

} // namespace
} // namespace kx::test
