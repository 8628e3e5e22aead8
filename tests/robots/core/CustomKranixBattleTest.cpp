/*
 * Follows a robot from battle start through balancing, steering, motions and weapon fire, and
 * checks the state of its body and parts. Parts are created and handed to initRobot first;
 * wake(robot) then starts the battle, and what it did is read afterwards. Tests that build a robot
 * for each case clear the unit registry, destroy what they made and run one more frame, so that no
 * case sees the one before. The motion, posture and fire tests call the robot's methods directly
 * and read what the parts or the body recorded.
 */
#include "tests/robots/core/RobotTestKit.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "units/perception/TargetPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx::test {
namespace {

using Posture = CustomKranix::BalancingState;

constexpr Vector3 AHEAD{0.0f, 0.0f, 5.0f}; // within every test weapon's range

// Part kinds that tell whether the battle start reached them.
class ActivatedLimb : public TestLimb {
public:
    bool activated = false;
    // Does not call the base version, so the flag is the only effect of activation on this limb.
    // The joint and the weapon below work the same way.
    void activateRgBodies() override { activated = true; }
};
class ActivatedJoint : public TestJoint {
public:
    bool activated = false;
    void activateRgBody() override { activated = true; }
};
class ActivatedWeapon : public TestWeapon {
public:
    bool activated = false;
    void activateForBattle() override { activated = true; }
};

// A weapon that notes the scene time of every shot it fires.
class TimedWeapon : public TestWeapon {
public:
    std::vector<float> shots;
    // Notes the time first and then lets the base class handle the shot. The fire test reads an
    // empty list as "did not fire", so this must be reached only for real shots.
    bool attackExtra(const Vector3& target, bool AIShooting) override {
        shots.push_back(Time::timeSinceLevelLoad());
        return TestWeapon::attackExtra(target, AIShooting);
    }
};

using RobotBattleTest = RobotBattleFixture;

TEST_F(RobotBattleTest, BattleStartTakesTheGroundBelowAsStartOrKeepsTheOldOne) {
    struct Case {
        const char* name;
        bool withGround;
        Vector3 expected;
    };
    // Differs from the ground point on every axis, so a start position that was kept cannot be
    // mistaken for one that was found.
    const Vector3 before{7.0f, 7.0f, 7.0f};
    const Case cases[] = {
        {.name = "ground below", .withGround = true, .expected = {2.0f, 0.0f, 3.0f}},
        {.name = "nothing below", .withGround = false, .expected = before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bot::clearRepo();
        GameObject* slab = c.withGround ? &makeGround() : nullptr;
        CustomKranix& robot = makeRobot<CustomKranix>();
        robot.gameObject().setLayer(Layers::UNIT_PARTS);
        // One unit above the ground. The expected start (2, 0, 3) keeps the robot's x and z and
        // takes its height from the ground.
        robot.transform().setPosition({2.0f, 1.0f, 3.0f});
        // Has to be set before wake(), which is the step that may overwrite it.
        robot.initPosition = before;
        wake(robot);
        ASSERT_TRUE(robot.active);
        EXPECT_NEAR(Vector3::distance(robot.initPosition, c.expected), 0.0f, 1e-4f);
        // The robot and the slab must be gone before the next pass, and the frame below lets the
        // destruction take effect. A slab left over from the first case would put ground under the
        // robot of the second, which expects none.
        Object::destroy(robot.gameObject());
        if (slab)
            Object::destroy(*slab);
        frame();
    }
}

TEST_F(RobotBattleTest, BlocksWithCollisionOffStopCollidingAtBattleStart) {
    CustomKranix& robot = makeRobot<CustomKranix>();
    struct Case {
        const char* name;
        bool collision;
    };
    const Case cases[] = {{.name = "solid", .collision = true}, {.name = "ghost", .collision = false}};
    CustomKranix::ComponentList parts;
    std::vector<Collider*> colliders;
    for (const Case& c : cases) {
        auto& block = addRobotPart<CustomKranixBodyComponent>(robot.gameObject(), c.name);
        block.collision = c.collision;
        Collider& collider = block.gameObject().addComponent<BoxCollider>();
        // The block is given its collider explicitly, so that battle start can find it through the
        // block's own list.
        block.colliders.emplace_back(collider);
        colliders.push_back(&collider);
        parts.emplace_back(block);
    }
    initRobot(robot, {}, parts);
    frame();
    // Checked after the build and before waking, which proves that the switch-off comes from
    // battle start and not from initRobot.
    for (Collider* collider : colliders)
        ASSERT_TRUE(collider->enabled()); // the editor's blocks all collide

    wake(robot);

    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(colliders[i]->enabled(), cases[i].collision) << cases[i].name;
}

TEST_F(RobotBattleTest, BattleStartPreparesThePartsOfTheSlotListsAndTheProgram) {
    CustomKranix& robot = makeRobot<CustomKranix>();
    GameObject& root = robot.gameObject();
    robot.body = Handle<Transform>(GameObject::create("body", root).transform());
    auto& limb = addRobotPart<ActivatedLimb>(root, "limb");
    limb.action1 = 1;
    auto& wheel = addRobotPart<TestWheel>(root, "wheel");
    // The wheel's body is the one it names, here on a child of the part.
    Rigidbody& wheelBody = GameObject::create("tyre", wheel.gameObject()).addComponent<Rigidbody>();
    // Kinematic at first, so the release at battle start is a visible change. The blade below is
    // set up likewise.
    wheelBody.setKinematic(true);
    wheel.rgBody = Handle<Rigidbody>(wheelBody);
    auto& melee = addRobotPart<TestMeleeWeapon>(root, "melee");
    Rigidbody& meleeBody = GameObject::create("blade", melee.gameObject()).addComponent<Rigidbody>();
    meleeBody.setKinematic(true);
    melee.rgBodies.emplace_back(meleeBody);
    auto& slotted = addRobotPart<ActivatedWeapon>(root, "slotted");
    auto& unslotted = addRobotPart<ActivatedWeapon>(root, "unslotted");
    // Slots run from 0 to 4, so 7 puts the weapon in no slot list. It still becomes a body part,
    // so its flag shows that activation goes through the weapon slots and not through the body
    // list.
    unslotted.weaponSlot = 7;
    auto& joint = addRobotPart<ActivatedJoint>(root, "joint");
    joint.transformSlot = 4;
    auto& looseJoint = addRobotPart<ActivatedJoint>(root, "loose joint");
    // Also outside 0 to 4, while slot 4 above is the last valid one.
    looseJoint.transformSlot = 9;
    GameObject& snapper = GameObject::create("snapper", slotted.gameObject());
    slotted.snappers.emplace_back(snapper);
    // The blade is entered in the robot's own list of bodies, and after waking it is expected to
    // hang directly under robot.body instead of under its weapon.
    robot.rgBodies.emplace_back(meleeBody);

    TargetPoints& points = root.addComponent<TargetPoints>();
    points.highestPoint = Handle<Transform>(GameObject::create("highest", root).transform());
    robot.targetPoints = Handle<TargetPoints>(points);
    // A value that the marker does not start with, so finding it in the marker's local position
    // shows that battle start copied it there.
    robot.damageTargetPos = {0.0f, 2.5f, 0.5f};

    initRobot(robot, {}, {limb, wheel, melee, slotted, unslotted, joint, looseJoint}, robot.aiFunctions);
    // State 6, entered at time 0, followed by half a second of running. A reset at battle start
    // then shows twice: the state returns to 0, and the time entered moves from 0 to about now.
    robot.aiFunctions[2]->setState(6, 0.0f);
    runFor(0.5f);
    wake(robot);

    EXPECT_TRUE(limb.activated);
    EXPECT_FALSE(wheelBody.isKinematic());
    EXPECT_FALSE(meleeBody.isKinematic());
    EXPECT_TRUE(slotted.activated);
    EXPECT_FALSE(unslotted.activated); // in no weapon slot
    EXPECT_TRUE(joint.activated);
    EXPECT_FALSE(looseJoint.activated); // in no transform slot
    EXPECT_TRUE(slotted.snappers.empty());
    EXPECT_EQ(points.highestPoint->localPosition(), robot.damageTargetPos);
    EXPECT_EQ(meleeBody.transform().parent(), robot.body.get());
    EXPECT_EQ(robot.aiFunctions[2]->getState(), 0);
    // The tolerance of one step allows for the clock advancing while the robot wakes, yet is far
    // too small for the old entry time of 0 to pass.
    EXPECT_NEAR(robot.aiFunctions[2]->TimeEnteredState(), Time::timeSinceLevelLoad(), STEP + 1e-4f);
}

// A body tilted nose up with its motion target ahead on the right, and an AI push forward.
TEST_F(RobotBattleTest, ControlKeepsBalancingAndLeavesSteeringAndAIForceToItsSettings) {
    struct Case {
        const char* name;
        bool controlled;
        bool controllerDirectioning;
        bool steers;
        bool pushed;
    };
    // The first row has controllerDirectioning off and still steers, so that setting counts only
    // while the robot is controlled. Being controlled is what stops the AI push, whichever way the
    // steering is set.
    const Case cases[] = {
        {.name = "AI", .controlled = false, .controllerDirectioning = false, .steers = true, .pushed = true},
        {.name = "controlled, steering",
         .controlled = true,
         .controllerDirectioning = true,
         .steers = true,
         .pushed = false},
        {.name = "controlled, no steering",
         .controlled = true,
         .controllerDirectioning = false,
         .steers = false,
         .pushed = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bot::clearRepo();
        CustomKranix& robot = freeRobot();
        robot.mainRgBody->transform().setEulerAngles({-20.0f, 0.0f, 0.0f});
        GameObject& target = GameObject::create("target");
        target.transform().setPosition({5.0f, 1.0f, 5.0f});
        robot.motionTarget = Handle<Transform>(target.transform());
        robot.controlled = c.controlled;
        robot.controllerDirectioning = c.controllerDirectioning;
        robot.AIForwardsForce = 10.0f;

        frame();

        // The body starts pitched by -20 degrees, so a positive spin about x brings the nose down.
        // This is expected in all three rows, since balancing does not depend on who controls the
        // robot.
        EXPECT_GT(localSpin(robot).x, 0.01f); // pitching back down
        EXPECT_EQ(std::fabs(robot.mainRgBody->angularVelocity().y) > 1e-3f, c.steers);
        // Rows without a push expect practically no speed, so the check works only while nothing
        // else, gravity included, moves the free robot.
        EXPECT_EQ(robot.mainRgBody->velocity().magnitude() > 1e-3f, c.pushed);
        Object::destroy(robot.gameObject());
        Object::destroy(target);
        frame();
    }
}

TEST_F(RobotBattleTest, SteeringLevelFiveRunsTheSteeringWithoutForce) {
    struct Case {
        int level;
        bool turns;
    };
    // Both levels get the same target off to one side, so the different result can come only from
    // the level. In the build's level table, level 5 is the one that sets the steering force to 0.
    for (const Case c : {Case{.level = 0, .turns = true}, Case{.level = 5, .turns = false}}) {
        SCOPED_TRACE(c.level);
        Bot::clearRepo();
        CustomKranix& robot = freeRobot({.directionSpeedVal = c.level});
        GameObject& target = GameObject::create("target");
        target.transform().setPosition({5.0f, 1.0f, 5.0f});
        robot.motionTarget = Handle<Transform>(target.transform());
        runFor(0.1f);
        EXPECT_EQ(std::fabs(robot.mainRgBody->angularVelocity().y) > 1e-3f, c.turns);
        Object::destroy(robot.gameObject());
        Object::destroy(target);
        frame();
    }
}

TEST_F(RobotBattleTest, SidewaysStabilityPushesOnlyAboveLevelZeroAndWhileHeightAllowsBalancing) {
    struct Case {
        int level;
        bool heightAllowsBalancing;
        bool pushed;
    };
    // The last row uses level 3, which has a stronger force than level 1, so the lack of a push
    // there must come from heightAllowsBalancing and not from a force too small to notice.
    const Case cases[] = {
        {.level = 0, .heightAllowsBalancing = true, .pushed = false},
        {.level = 1, .heightAllowsBalancing = true, .pushed = true},
        {.level = 3, .heightAllowsBalancing = false, .pushed = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " height " << c.heightAllowsBalancing);
        Bot::clearRepo();
        CustomKranix& robot = freeRobot({.sidewaysStabilityForceLevel = c.level});
        robot.heightAllowsBalancing = c.heightAllowsBalancing;
        frame();
        EXPECT_EQ(std::fabs(robot.mainRgBody->velocity().x) > 1e-3f, c.pushed);
        Object::destroy(robot.gameObject());
        frame();
    }
}

TEST_F(RobotBattleTest, CameraAnchorFollowsTheMainBodyAliveOrDead) {
    for (const bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "dead" : "alive");
        Bot::clearRepo();
        CustomKranix& robot = freeRobot({.camUp = 2.0f});
        robot.camAnchor = Handle<Transform>(GameObject::create("anchor").transform());
        // One point of damage is enough to kill this robot. The assertion below guards that,
        // because otherwise both passes would test a living one.
        if (dies)
            robot.doDamage(1.0f, nullptr);
        ASSERT_EQ(robot.alive, !dies);
        // Kinematic, so the body stays where it is put while the frame runs. The anchor should
        // then be at height 1 + camUp 2 = 3, with x and z unchanged.
        robot.mainRgBody->setKinematic(true);
        robot.transform().setPosition({3.0f, 1.0f, -4.0f});
        frame();
        EXPECT_EQ(robot.camAnchor->position(), Vector3(3.0f, 3.0f, -4.0f));
        Object::destroy(robot.gameObject());
        frame();
    }
}

// Part one links motion 2 to its first and third actions; part two motion 3 to its second.
class RobotMotionTest : public RobotBattleFixture {
protected:
    // The links are set before initRobot because the motion lists are built from them there. Part
    // one is also linked to motion 3 through its fourth action, and the unlinked part is handed in
    // but ends up in no motion list.
    void SetUp() override {
        RobotBattleFixture::SetUp();
        one.action1 = 2;
        one.action3 = 2;
        one.action4 = 3;
        two.action2 = 3;
        initRobot(robot, {}, {one, two, unlinked});
    }

    std::vector<bool> states(const CustomKranixMotionComponent& part) const {
        return {part.action1State, part.action2State, part.action3State, part.action4State};
    }

    // Must stay the first member: members are constructed in the order they are declared, and the
    // parts below attach themselves to this robot's object.
    CustomKranix& robot = makeRobot<CustomKranix>();
    TestMotionPart& one = addRobotPart<TestMotionPart>(robot.gameObject(), "one");
    TestMotionPart& two = addRobotPart<TestMotionPart>(robot.gameObject(), "two");
    TestMotionPart& unlinked = addRobotPart<TestMotionPart>(robot.gameObject(), "unlinked");
};

TEST_F(RobotMotionTest, MotionSwitchesOnTheFirstLinkedActionOfEachPartInItsList) {
    struct Case {
        int motion;
        std::vector<bool> one, two;
    };
    // Part one links motion 2 to actions 1 and 3, yet only action 1 may switch on. Motion 3
    // reaches both parts through different actions. Motion 11 lies beyond the last list and must
    // do nothing.
    const Case cases[] = {
        {.motion = 2, .one = {true, false, false, false}, .two = {false, false, false, false}},
        {.motion = 3, .one = {false, false, false, true}, .two = {false, true, false, false}},
        {.motion = 5, .one = {false, false, false, false}, .two = {false, false, false, false}}, // empty list
        {.motion = 11, .one = {false, false, false, false}, .two = {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.motion);
        // Clears the actions left on by the previous case, since motionAction() only switches
        // actions on.
        robot.initMotionComponents({});
        robot.motionAction(c.motion);
        EXPECT_EQ(states(one), c.one);
        EXPECT_EQ(states(two), c.two);
    }
}

TEST_F(RobotMotionTest, NamedMotionsRunTheirOwnNumber) {
    robot.motion3Action();
    EXPECT_EQ(states(two), (std::vector<bool>{false, true, false, false}));
    // Runs without clearing in between, so part one keeps its fourth action from motion 3 and
    // gains its first from motion 2. Motions started in the same tick add up.
    robot.motion2Action();
    EXPECT_EQ(states(one), (std::vector<bool>{true, false, false, true}));
}

TEST_F(RobotMotionTest, NewTickClearsEveryListedPartAndGivesItTheAimPointButLeavesUnlinkedOnes) {
    robot.motion2Action();
    robot.motion3Action();
    // Switched on by hand, because no motion could reach this part. It stays on only if the
    // clearing goes through the motion lists and not through all of the robot's parts.
    unlinked.action1State = true;
    const Vector3 aim{1.0f, 2.0f, 3.0f};

    robot.initMotionComponents(aim);

    for (const TestMotionPart* part : {&one, &two}) {
        EXPECT_FALSE(part->anyActionState()) << part->name();
        EXPECT_EQ(part->hitTarget, aim) << part->name();
    }
    EXPECT_TRUE(unlinked.action1State);
    EXPECT_EQ(unlinked.hitTarget, Vector3::zero());
}

TEST_F(RobotBattleTest, OnlyRollingBetweenBellyAndBackGivesATurningImpulse) {
    struct Case {
        Posture from, to;
        bool impulse;
    };
    const Case cases[] = {
        {.from = Posture::BACK, .to = Posture::BELLY, .impulse = true},
        {.from = Posture::BELLY, .to = Posture::BACK, .impulse = true},
        {.from = Posture::UPRIGHT, .to = Posture::BELLY, .impulse = false},
        {.from = Posture::UPRIGHT, .to = Posture::BACK, .impulse = false},
        {.from = Posture::BELLY, .to = Posture::BELLY, .impulse = false},
        {.from = Posture::BACK, .to = Posture::UPRIGHT, .impulse = false},
    };
    constexpr float totalMass = 2.0f;
    CustomKranix& robot = freeRobot({.totalMass = totalMass});
    GameObject& root = robot.gameObject();
    robot.uprightForwardRef = Handle<Transform>(GameObject::create("upright", root).transform());
    robot.bellyForwardRef = Handle<Transform>(GameObject::create("belly", root).transform());
    robot.backForwardRef = Handle<Transform>(GameObject::create("back", root).transform());
    // Turned about x, so a push about world y would show on other local axes.
    robot.mainRgBody->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    // Indexed below by the numeric value of the posture, so the order must match the enum:
    // upright, belly, back.
    const Handle<Transform> references[] = {robot.uprightForwardRef, robot.bellyForwardRef,
                                            robot.backForwardRef};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.from) << " to " << static_cast<int>(c.to));
        // Written directly and not through a setter, so that preparing the case gives no impulse
        // of its own.
        robot.balancingState = c.from;
        robot.mainRgBody->setAngularVelocity(Vector3::zero());
        switch (c.to) {
        case Posture::UPRIGHT:
            robot.setUprightBalancingState();
            break;
        case Posture::BELLY:
            robot.setBellyBalancingState();
            break;
        case Posture::BACK:
            robot.setBackBalancingState();
            break;
        }
        // The impulse is the total mass times 50, and dividing it by the inertia gives the spin:
        // with a mass of 2 that is 100 / INERTIA about the robot's local y axis. It is read right
        // after the call, with no frame in between.
        const Vector3 expected{0.0f, c.impulse ? totalMass * 50.0f / INERTIA : 0.0f, 0.0f};
        EXPECT_NEAR(Vector3::distance(localSpin(robot), expected), 0.0f, 1e-3f);
        // The posture and its forward reference must change in every row, including those without
        // an impulse.
        EXPECT_EQ(robot.balancingState, c.to);
        EXPECT_EQ(robot.forwardRef, references[static_cast<int>(c.to)]);
    }
}

TEST_F(RobotBattleTest, SlotFireLetsEachWeaponKeepItsOwnReload) {
    CustomKranix& robot = makeRobot<CustomKranix>();
    const float reloads[] = {0.1f, 0.25f, 0.4f};
    CustomKranix::ComponentList parts;
    // No ammunition is given. Being first in the slot list, it would hold up the others if firing
    // stopped at the first weapon that cannot shoot.
    auto& empty = addRobotPart<TimedWeapon>(robot.gameObject(), "empty"); // first, never able to fire
    empty.shootingRange = 100;
    parts.emplace_back(empty);
    std::vector<TimedWeapon*> weapons;
    for (const float reload : reloads) {
        auto& weapon = addRobotPart<TimedWeapon>(robot.gameObject(), "weapon");
        // Equal limits leave no spread in the reload time, so the gaps between shots can be
        // checked exactly.
        weapon.reloadTimeMin = reload;
        weapon.reloadTimeMax = reload;
        weapon.ammoCount = 1000;
        weapon.shootingRange = 100;
        parts.emplace_back(weapon);
        weapons.push_back(&weapon);
    }
    initRobot(robot, {}, parts);
    ASSERT_EQ(robot.weapons1.size(), 4u);
    frame();

    for (float t = 0.0f; t < 1.0f; t += STEP) {
        // The slot is told to fire in every step, far more often than the weapons can reload, so
        // each weapon's own reload decides when it shoots.
        robot.attack1({0.0f, 0.0f, 10.0f}, false);
        frame();
    }

    EXPECT_TRUE(empty.shots.empty());
    for (size_t i = 0; i < weapons.size(); ++i) {
        SCOPED_TRACE(reloads[i]);
        const std::vector<float>& shots = weapons[i]->shots;
        // Even the slowest weapon should manage three shots in the second, at about 0, 0.4 and
        // 0.8. With fewer, the loop below would check too few gaps to mean much.
        ASSERT_GE(shots.size(), 3u);
        for (size_t s = 1; s < shots.size(); ++s) {
            // A gap may not be shorter than the reload, and may be at most one step longer because
            // fire is requested once per step. For 0.25 that means between 0.25 and 0.25 + STEP.
            EXPECT_GE(shots[s] - shots[s - 1], reloads[i] - 1e-4f);
            EXPECT_LE(shots[s] - shots[s - 1], reloads[i] + STEP + 1e-4f);
        }
        EXPECT_FALSE(weapons[i]->lastAIShooting);
    }
}

TEST_F(RobotBattleTest, EachNamedAttackFiresOnlyItsOwnSlot) {
    CustomKranix& robot = makeRobot<CustomKranix>();
    CustomKranix::ComponentList parts;
    std::vector<TestWeapon*> bySlot;
    for (int slot = 0; slot < CustomKranix::SLOT_COUNT; ++slot) {
        auto& weapon = addRobotPart<TestWeapon>(robot.gameObject(), "weapon " + std::to_string(slot + 1));
        // Slots count from zero and the named attacks from one, so attack1 belongs to slot 0.
        weapon.weaponSlot = slot;
        weapon.ammoCount = 10;
        weapon.shootingRange = 100;
        parts.emplace_back(weapon);
        bySlot.push_back(&weapon);
    }
    initRobot(robot, {}, parts);
    frame();
    using Attack = void (*)(CustomKranix&);
    const Attack attacks[] = {
        [](CustomKranix& r) { r.attack1(AHEAD, true); }, [](CustomKranix& r) { r.attack2(AHEAD, true); },
        [](CustomKranix& r) { r.attack3(AHEAD, true); }, [](CustomKranix& r) { r.attack4(AHEAD, true); },
        [](CustomKranix& r) { r.attack5(AHEAD, true); }};
    // Shot counts are not reset between attacks, so they build up: after attack3 the five weapons
    // must read 1, 1, 1, 0, 0. A second shot from an earlier slot fails as surely as an early shot
    // from a later one.
    for (size_t slot = 0; slot < std::size(attacks); ++slot) {
        attacks[slot](robot);
        for (size_t other = 0; other < bySlot.size(); ++other)
            EXPECT_EQ(bySlot[other]->attacks, other <= slot ? 1 : 0) << "attack" << slot + 1;
    }
    EXPECT_TRUE(bySlot[4]->lastAIShooting);
}

} // namespace
} // namespace kx::test
