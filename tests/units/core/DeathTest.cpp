/*
 * Follows units and parts after their death and checks what is destroyed, disabled or hidden at
 * which moment. The timeline tests kill their victim, store the scene time in mark, and then run
 * frames to chosen offsets from it, looking just before and just after a moment that matters. The
 * random generator is seeded and the unit list emptied before a test, so random delays repeat and
 * no unit of an earlier test is listed. Destroyed objects are watched through handles, disabled or
 * hidden ones directly.
 */
#include "tests/support/UnitTestKit.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/FixedJoint.h"
#include "units/core/NoRgBodyBotComponent.h"

#include <gtest/gtest.h>

namespace kx::test {
namespace {

constexpr float FRAME = 0.02f;

class DeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        Bot::clearRepo();
        Random::global().seed(11);
    }

    // Runs until the scene clock has moved on by seconds.
    void runFor(float seconds) { engine.run(seconds, FRAME); }
    // Runs until seconds have passed on the scene clock since the mark.
    void runToMark(float seconds) {
        // Waits for a fixed point after mark, not for a further span, so rounding to whole frames
        // does not add up over the many stops of one test.
        while (Time::timeSinceLevelLoad() < mark + seconds)
            engine.runFrame(FRAME);
    }

    float mark = 0.0f;

    Engine engine;
};

// A unit that falls apart on the game clock: joints and strength colliders go at 0.5 s, its colliders
// at 6 to 7 s, and it hides at 9 s; its parts die with it, collapse at 4 to 5 s and hide at 7 s.
TEST_F(DeathTest, UnitFallsApartOnItsTimeline) {
    TestBot& unit = makeUnit("unit", 0);
    TestPart& part = addPart(unit, "arm");
    GameObject& limb = GameObject::create("limb", unit.gameObject());
    Rigidbody& limbBody = limb.addComponent<Rigidbody>();
    limbBody.setUseGravity(false);
    FixedJoint& joint = limb.addComponent<FixedJoint>();
    joint.setConnectedBody(unit.mainRgBody.get());
    unit.joints.emplace_back(joint);
    unit.rgBodies.emplace_back(limbBody);
    GameObject& strength = GameObject::create("strength", limb);
    strength.setLayer(Layers::UNIT_STRENGTH);
    GameObject& strengthChild = GameObject::create("strength child", strength);
    GameObject& circle = GameObject::create("circle", unit.gameObject());
    unit.selectionCircle = Handle<GameObject>(circle);
    GameObject& popUp = GameObject::create("pop-up", unit.gameObject());
    // Starts hidden, so that finding it hidden long after the delay shows that the activation did
    // not happen.
    popUp.setActive(false);
    runFor(0.1f);

    // Routines pending at death never run.
    unit.activateObject(1.0f, popUp);
    // This wake-up and the pop-up one second away are both still waiting when the fatal hit comes,
    // as no frame is run in between.
    unit.activateForBattle();
    // Handles are taken before the kill, since a plain reference could not tell afterwards whether
    // its object was destroyed.
    const Handle<GameObject> strengthHandle(strength), childHandle(strengthChild), circleHandle(circle),
        barHandle(part.healthBar);
    const Handle<FixedJoint> jointHandle(joint);
    unit.doDamageCheckFriendlyFire(1000.0f, nullptr);
    mark = Time::timeSinceLevelLoad();
    EXPECT_FALSE(unit.alive);
    EXPECT_FALSE(unit.active);
    EXPECT_FALSE(part.alive);
    EXPECT_EQ(unit.kills, 1);
    EXPECT_EQ(part.kills, 1);

    runToMark(0.04f);
    EXPECT_FALSE(circleHandle.valid());
    EXPECT_FALSE(barHandle.valid());
    EXPECT_TRUE(jointHandle.valid());
    EXPECT_TRUE(strengthHandle.valid());

    // Two frames past 0.5 s; the strength object takes its child with it, but the limb that
    // carried it stays.
    runToMark(0.54f);
    EXPECT_FALSE(jointHandle.valid());
    EXPECT_FALSE(strengthHandle.valid());
    EXPECT_FALSE(childHandle.valid());
    EXPECT_TRUE(limb.activeSelf());

    const BoxCollider* unitCollider = unit.getComponent<BoxCollider>();
    const BoxCollider* partCollider = part.getComponent<BoxCollider>();
    // The part's delay lies between 4 and 5 s, so the checks at 3.9 and 5.1 hold for whichever
    // value is drawn; the unit's 6 to 7 s is bracketed the same way.
    runToMark(3.9f);
    EXPECT_TRUE(partCollider->enabled());
    runToMark(5.1f);
    EXPECT_FALSE(partCollider->enabled());
    EXPECT_TRUE(unitCollider->enabled());
    runToMark(5.9f);
    EXPECT_TRUE(unitCollider->enabled());
    EXPECT_TRUE(part.gameObject().activeSelf());
    runToMark(7.1f);
    EXPECT_FALSE(unitCollider->enabled());
    EXPECT_FALSE(part.gameObject().activeSelf());
    EXPECT_TRUE(unit.gameObject().activeSelf());
    EXPECT_FALSE(popUp.activeSelf());
    EXPECT_FALSE(unit.active); // the pending wake-up was stopped
    EXPECT_EQ(unit.activations, 0);
    runToMark(8.9f);
    EXPECT_TRUE(unit.gameObject().activeSelf());
    runToMark(9.1f);
    EXPECT_FALSE(unit.gameObject().activeSelf());

    // The dead stay listed until the map code removes them.
    ASSERT_EQ(Bot::getUnits().size(), 1u);
    EXPECT_EQ(Bot::getUnits()[0], &unit);
}

TEST_F(DeathTest, DeadUnitStopsThinkingButKeepsItsFrameHooks) {
    TestBot& unit = makeUnit("unit", 0);
    unit.activateForBattleImmediate();
    runFor(0.1f);
    ASSERT_TRUE(unit.active);
    unit.doDamage(1000.0f, nullptr);
    // The counters are read after the fatal hit; the unit was active before it, so an AI count
    // that stands still is due to the death.
    const int ai = unit.aiTicks, frames = unit.frames, steps = unit.steps;
    runFor(0.2f);
    EXPECT_EQ(unit.aiTicks, ai);
    EXPECT_GT(unit.frames, frames);
    EXPECT_GT(unit.steps, steps);
}

TEST_F(DeathTest, PartDiesAloneOnItsOwnTimeline) {
    TestBot& unit = makeUnit("unit", 0);
    TestPart& part = addPart(unit, "arm");
    runFor(0.1f);
    part.doDamageCheckFriendlyFire(60.0f, nullptr);
    ASSERT_FALSE(part.alive);
    mark = Time::timeSinceLevelLoad();
    runToMark(3.9f);
    EXPECT_TRUE(part.getComponent<BoxCollider>()->enabled());
    runToMark(5.1f);
    EXPECT_FALSE(part.getComponent<BoxCollider>()->enabled());
    runToMark(7.1f);
    EXPECT_FALSE(part.gameObject().activeSelf());
    EXPECT_TRUE(unit.alive);
    EXPECT_TRUE(unit.gameObject().activeSelf());
    EXPECT_TRUE(unit.getComponent<BoxCollider>()->enabled());
}

TEST_F(DeathTest, PartWithoutBodyDropsUnderTheUnitRoot) {
    TestBot& unit = makeUnit("unit", 0);
    GameObject& limb = GameObject::create("limb", unit.gameObject());
    GameObject& visible = GameObject::create("visible", limb);
    NoRgBodyBotComponent& part = limb.addComponent<NoRgBodyBotComponent>();
    part.bot = Handle<Bot>(unit);
    part.botComponent = Handle<GameObject>(visible);
    part.newRgBodyMass = 3.0f;
    part.initialHealth = 10.0f;
    part.init(1.0f);
    // Takes exactly the 10 points that init gave, 10 times 1, so the part dies; its visible object
    // then moves from the limb to the unit's root and gets a body of mass 3.
    part.doDamage(10.0f, nullptr);
    ASSERT_NE(visible.getComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(visible.getComponent<Rigidbody>()->mass(), 3.0f);
    EXPECT_EQ(visible.transform().parent(), &unit.transform());
}

} // namespace
} // namespace kx::test
