/*
 * Builds small scenes, steps them at a fixed rate and checks which contact and trigger events
 * reach which objects. A ContactLog on an object gathers its events as strings such as "enter
 * floor" or "tenter zone", naming the other object, and the tests compare the whole list, so a
 * repeated or stray event fails as surely as a lost one. Each test makes its Engine before any
 * object, adds the logs, runs, and then reads logs and positions. Two parameterised suites repeat
 * one scene over a table of cases, and two small components act or take notes from inside a
 * callback.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/physics/PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

using test::body;
using test::box;
using test::ContactLog;
using test::floorBox;
using Events = std::vector<std::string>;

// Fifty steps to the second, so a run of 2.0f is about 100 steps.
constexpr float kStep = 0.02f;

// Keeps what the first collision callback saw.
struct FirstContact : Component {
    // Guards the fields below: they mean something only once this is true.
    bool seen = false;
    bool inStep = false;
    Vector3 normal;
    Vector3 relativeVelocity;
    // Null both before any contact and when the other collider has no body, so check seen first.
    Rigidbody* otherBody = nullptr;

    void onCollisionEnter(const Collision& c) override {
        // A later bounce must not overwrite the landing's values.
        if (seen)
            return;
        seen = true;
        // Has to be read here, inside the callback; after the run it would no longer tell when the
        // callback came.
        inStep = Time::inFixedTimeStep();
        // With no contact points the normal stays zero, which fails the test's check for an upward
        // normal instead of reading past the end.
        normal = c.contactCount() > 0 ? c.getContact(0).normal : Vector3::zero();
        relativeVelocity = c.relativeVelocity;
        otherBody = c.rigidbody;
    }
};

// The crate's underside starts 1 m above the floor, so it lands at about 4.4 m/s, clear of the 3
// m/s asked for below. Both sides must log a single enter while it rests and a single exit once it
// is moved away.
TEST(ContactTest, CollisionEntersOnceStaysAndExitsOnce) {
    Engine engine;
    GameObject& ground = floorBox();
    auto& groundLog = ground.addComponent<ContactLog>();
    GameObject& crate = box("crate", {0, 1.5f, 0});
    Rigidbody& rb = body(crate);
    auto& log = crate.addComponent<ContactLog>();
    log.watched = "floor";
    auto& first = crate.addComponent<FirstContact>();
    engine.run(2.0f, kStep);
    EXPECT_EQ(log.events, Events{"enter floor"});
    // The fall takes about 0.45 s, some 23 of the 100 steps, which leaves well over 50 for resting
    // contact.
    EXPECT_GT(log.stays, 50);
    EXPECT_EQ(groundLog.events, Events{"enter crate"});

    ASSERT_TRUE(first.seen);
    EXPECT_TRUE(first.inStep);
    EXPECT_NEAR(first.normal.y, 1.0f, 1e-3f);  // from the floor toward the crate
    EXPECT_GT(first.relativeVelocity.y, 3.0f); // the floor comes up at the falling crate
    // The floor is a collider without a Rigidbody, so the collision has no other body to give.
    EXPECT_EQ(first.otherBody, nullptr);

    // Without gravity the crate stays up where the next line puts it, so the move yields an exit
    // and no new enter.
    rb.setUseGravity(false);
    crate.transform().setPosition({0, 5, 0});
    engine.run(0.5f, kStep);
    EXPECT_EQ(log.events, (Events{"enter floor", "exit floor"}));
    EXPECT_EQ(groundLog.events, (Events{"enter crate", "exit crate"}));
}

// The body sits on the parent and the collider on the child. One contact must be heard by both
// objects, once each.
TEST(ContactTest, CallbacksReachTheBodyObjectOfAChildCollider) {
    Engine engine;
    floorBox();
    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({0, 1, 0});
    body(robot);
    auto& log = robot.addComponent<ContactLog>();
    GameObject& foot = GameObject::create("foot", robot);
    foot.addComponent<BoxCollider>();
    auto& footLog = foot.addComponent<ContactLog>();
    engine.run(1.0f, kStep);
    EXPECT_EQ(log.events, Events{"enter floor"});
    EXPECT_EQ(footLog.events, Events{"enter floor"});
}

// Two child colliders share the parent's body. The body's object hears of the leg's contact, but
// the arm, a sibling, must not.
TEST(ContactTest, EachColliderOfACompoundHearsOnlyItsOwnContacts) {
    Engine engine;
    floorBox();
    GameObject& robot = GameObject::create("robot");
    robot.transform().setPosition({0, 2, 0});
    body(robot);
    auto& robotLog = robot.addComponent<ContactLog>();
    GameObject& leg = GameObject::create("leg", robot);
    // Puts the leg's centre at y = 1 and, with the arm's offset below, the arm's at y = 3. The leg
    // lands first and holds the arm two metres higher.
    leg.transform().setLocalPosition({-1, -1, 0});
    leg.addComponent<BoxCollider>();
    auto& legLog = leg.addComponent<ContactLog>();
    GameObject& arm = GameObject::create("arm", robot);
    arm.transform().setLocalPosition({1, 1, 0});
    arm.addComponent<SphereCollider>();
    auto& armLog = arm.addComponent<ContactLog>();
    // Held level, so only the leg reaches the floor.
    robot.getComponent<Rigidbody>()->setConstraints(FreezeRotation);
    engine.run(1.5f, kStep);
    EXPECT_EQ(legLog.events, Events{"enter floor"});
    EXPECT_TRUE(armLog.events.empty());
    EXPECT_EQ(robotLog.events, Events{"enter floor"});
}

// Runs once with the sensor on a child and once on the body's own object, since the trigger must
// behave alike in both places. It overlaps the robot's own box from the start, and that must raise
// no event.
TEST(ContactTest, TriggerOnABodyFollowsItAndIgnoresItsOwnColliders) {
    for (bool onChild : {true, false}) {
        SCOPED_TRACE(onChild ? "sensor on a child" : "sensor on the body's object");
        Engine engine;
        box("pillar", {0, 0, 6});
        GameObject& robot = box("robot", {0, 0, 0});
        Rigidbody& rb = body(robot, 2.0f);
        rb.setUseGravity(false);
        GameObject& sensor = onChild ? GameObject::create("sensor", robot) : robot;
        auto& range = sensor.addComponent<SphereCollider>();
        range.setRadius(2.0f);
        range.setTrigger(true);
        auto& robotLog = robot.addComponent<ContactLog>();
        // A 1 m cube of mass m has inertia m / 6 about its centre, here 2 / 6. A 2 m sphere
        // counted in would make it far larger.
        EXPECT_NEAR(rb.inertiaTensor().x, 2.0f / 6.0f, 1e-4f); // the trigger has no mass
        rb.setVelocity({0, 0, 5});
        // At 5 m/s the sensor touches after 0.7 s and the run ends at z = 4. The robot's solid
        // front is then at 4.5, still a metre short of the pillar, so a trigger event is the only
        // one due.
        engine.run(0.8f, kStep); // the sensor (2 m) reaches the pillar's face (5.5 m) at z = 3.5
        EXPECT_EQ(robotLog.events, Events{"tenter pillar"});
        EXPECT_NEAR(sensor.transform().position().z, 4.0f, 0.01f);
    }
}

// The zone must report the ball without slowing it: one enter, some stays and one exit, seen from
// both sides.
TEST(ContactTest, TriggerEntersAndExitsOnceAsABodyPassesThrough) {
    Engine engine;
    GameObject& zone = box("zone", {0, 0, 0}, {4, 1, 4});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    zoneLog.watched = "ball";
    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({0, 3, 0});
    ball.addComponent<SphereCollider>();
    body(ball);
    auto& ballLog = ball.addComponent<ContactLog>();
    engine.run(2.0f, kStep);
    // Two seconds of free fall cover nearly 20 m, so anything that stopped the ball in the zone
    // would show.
    EXPECT_LT(ball.transform().position().y, -3.0f); // it fell straight through
    EXPECT_EQ(zoneLog.events, (Events{"tenter ball", "texit ball"}));
    EXPECT_EQ(ballLog.events, (Events{"tenter zone", "texit zone"}));
    // The ball's centre alone needs about 0.13 s to cross the zone's 1 m height, some six steps.
    EXPECT_GT(zoneLog.stays, 2);
}

// One pair of colliders and whether they should notice each other. A false body flag leaves that
// collider without a Rigidbody, so it is static.
struct MeetingCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool aTrigger;
    bool aKinematicBody;
    bool bTrigger;
    bool bKinematicBody;
    bool meet;
};

class MeetingTest : public testing::TestWithParam<MeetingCase> {};

// Two overlapping colliders that nothing moves.
TEST_P(MeetingTest, OverlapsAreReportedWhereATriggerIsInvolved) {
    const MeetingCase& c = GetParam();
    Engine engine;
    // Along x this box covers -1 to 1 and the next one 0 to 2, so they overlap by a metre from the
    // first step.
    GameObject& a = box("a", {0, 0, 0}, {2, 2, 2});
    GameObject& b = box("b", {1, 0, 0}, {2, 2, 2});
    a.getComponent<BoxCollider>()->setTrigger(c.aTrigger);
    b.getComponent<BoxCollider>()->setTrigger(c.bTrigger);
    if (c.aKinematicBody)
        body(a).setKinematic(true);
    if (c.bKinematicBody)
        body(b).setKinematic(true);
    auto& logA = a.addComponent<ContactLog>();
    auto& logB = b.addComponent<ContactLog>();
    engine.run(0.1f, kStep);
    // One trigger is enough to turn the event into a trigger event for both sides, the solid one
    // included.
    const bool trigger = c.aTrigger || c.bTrigger;
    EXPECT_EQ(logA.events, c.meet ? Events{trigger ? "tenter b" : "enter b"} : Events{});
    EXPECT_EQ(logB.events, c.meet ? Events{trigger ? "tenter a" : "enter a"} : Events{});
}

// The first three pairs hold a trigger and meet, even when neither has a body. The last three are
// solid and static or kinematic, and must stay silent despite the overlap.
INSTANTIATE_TEST_SUITE_P(
    Pairs, MeetingTest,
    testing::Values(MeetingCase{"StaticTriggerAndStaticBlock", true, false, false, false, true},
                    MeetingCase{"TwoStaticTriggers", true, false, true, false, true},
                    MeetingCase{"KinematicTriggerAndStaticBlock", true, true, false, false, true},
                    MeetingCase{"TwoStaticBlocks", false, false, false, false, false},
                    MeetingCase{"KinematicAndStaticBlocks", false, true, false, false, false},
                    MeetingCase{"TwoKinematicBlocks", false, true, false, true, false}),
    [](const testing::TestParamInfo<MeetingCase>& p) { return std::string(p.param.name); });

// Each time the trigger comes back it must report the block inside as newly entered. The block
// hears an exit and an enter per round, the zone just the enter, so the block's list grows twice
// as fast.
TEST(ContactTest, TriggerSwitchedOffAndOnMeetsWhatIsInsideAnew) {
    Engine engine;
    GameObject& zone = box("zone", {0, 0, 0}, {3, 3, 3});
    BoxCollider& trigger = *zone.getComponent<BoxCollider>();
    trigger.setTrigger(true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    auto& blockLog = box("block", {0.5f, 0, 0}).addComponent<ContactLog>();
    engine.runFrame(kStep);
    EXPECT_EQ(zoneLog.events, Events{"tenter block"});

    // Off: the block hears the exit, the switched-off side nothing.
    trigger.setEnabled(false);
    engine.runFrame(kStep);
    EXPECT_EQ(zoneLog.events, Events{"tenter block"});
    EXPECT_EQ(blockLog.events, (Events{"tenter zone", "texit zone"}));

    trigger.setEnabled(true);
    engine.runFrame(kStep);
    EXPECT_EQ(zoneLog.events, (Events{"tenter block", "tenter block"}));
    EXPECT_EQ(blockLog.events, (Events{"tenter zone", "texit zone", "tenter zone"}));

    // Off and on between two steps counts too.
    trigger.setEnabled(false);
    // No step runs between off and on, yet the pair must still be ended and begun again, not
    // carried over as one long overlap.
    trigger.setEnabled(true);
    engine.runFrame(kStep);
    EXPECT_EQ(zoneLog.events, (Events{"tenter block", "tenter block", "tenter block"}));
    EXPECT_EQ(blockLog.events,
              (Events{"tenter zone", "texit zone", "tenter zone", "texit zone", "tenter zone"}));

    // The same for the object switched off and on.
    zone.setActive(false);
    engine.runFrame(kStep);
    zone.setActive(true);
    engine.runFrame(kStep);
    // This round adds one enter to the zone's three events, and an exit and an enter to the
    // block's five.
    EXPECT_EQ(zoneLog.events.size(), 4u);
    EXPECT_EQ(blockLog.events.size(), 7u);
}

struct FilterCase {
    const char* name;
    bool byLayers;
};

class ContactFilterTest : public testing::TestWithParam<FilterCase> {};

// Without the filter the crate would come to rest at y = 0.5. With it, one second of free fall
// takes it to about -3.9 and no event may be logged.
TEST_P(ContactFilterTest, SuppressesContactsSoTheCrateFallsThrough) {
    Engine engine;
    GameObject& ground = floorBox();
    GameObject& crate = box("crate", {0, 1, 0});
    body(crate);
    auto& log = crate.addComponent<ContactLog>();
    if (GetParam().byLayers) {
        crate.setLayer(8);
        Physics::ignoreLayerCollision(8, 0);
        // Asked with the layers the other way round, since the rule has no direction. The ignored
        // pair below is checked the same way.
        EXPECT_TRUE(Physics::getIgnoreLayerCollision(0, 8));
    } else {
        Physics::ignoreCollision(*crate.getComponent<Collider>(), *ground.getComponent<Collider>());
        EXPECT_TRUE(
            Physics::getIgnoreCollision(*ground.getComponent<Collider>(), *crate.getComponent<Collider>()));
    }
    engine.run(1.0f, kStep);
    EXPECT_LT(crate.transform().position().y, -1.0f);
    EXPECT_TRUE(log.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Filters, ContactFilterTest,
                         testing::Values(FilterCase{"LayerMatrix", true}, FilterCase{"IgnoredPair", false}),
                         [](const testing::TestParamInfo<FilterCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(ContactTest, LayerChangeAppliesByTheNextStep) {
    Engine engine;
    floorBox();
    GameObject& crate = box("crate", {0, 0.5f, 0});
    body(crate);
    // Set while the crate is still on another layer, so the first run shows that the rule leaves
    // it resting on the floor.
    Physics::ignoreLayerCollision(9, 0);
    engine.run(0.5f, kStep);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    crate.setLayer(9);
    // Half a second of free fall is about 1.2 m, from 0.5 down to about -0.7.
    engine.run(0.5f, kStep);
    EXPECT_LT(crate.transform().position().y, -0.2f);
}

// Destroys its own object, or switches the other collider off, from the first contact.
struct Vandal : Component {
    // True destroys the component's own object; false switches off the collider it hit.
    bool destroySelf = true;
    int calls = 0;
    void onCollisionEnter(const Collision& c) override {
        ++calls;
        if (destroySelf)
            Object::destroy(gameObject());
        else
            c.collider->setEnabled(false);
    }
    void onCollisionStay(const Collision&) override { ++calls; }
};

// Three crates destroy themselves and the fourth disables the floor, all from inside callbacks of
// the same landing. The engine has to get through the remaining callbacks and steps with those
// objects changed under it.
TEST(ContactTest, CallbacksMayDestroyObjectsAndSwitchCollidersOff) {
    Engine engine;
    GameObject& ground = floorBox();
    // The first three pointers dangle once their crates are destroyed, so use the list only before
    // the run.
    std::vector<Vandal*> vandals;
    for (int i = 0; i < 4; ++i) {
        // Two metres apart, the 1 m crates never touch one another. The 0.1 m drop takes about
        // 0.14 s, well inside the first run.
        GameObject& o = box("crate" + std::to_string(i), {float(i) * 2.0f, 0.6f, 0});
        body(o);
        vandals.push_back(&o.addComponent<Vandal>());
    }
    vandals[3]->destroySelf = false;
    auto& groundLog = ground.addComponent<ContactLog>();
    engine.run(0.5f, kStep);
    EXPECT_EQ(GameObject::find("crate0"), nullptr);
    EXPECT_EQ(GameObject::find("crate2"), nullptr);
    // The floor was switched off by the last crate; it then hears nothing more.
    EXPECT_FALSE(ground.getComponent<Collider>()->enabled());
    EXPECT_FALSE(groundLog.events.empty());
    engine.run(0.5f, kStep);
    // With the floor off, these 0.5 s alone would take the crate from its resting height of 0.5 to
    // about -0.7.
    EXPECT_LT(GameObject::find("crate3")->transform().position().y, -0.5f);
}

} // namespace
} // namespace kx
