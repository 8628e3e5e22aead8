/*
 * Checks how initRobot sorts the given parts into the robot's lists and turns the given numbers
 * into stored values, forces, speeds and durations. A typical test adds parts to the fixture's
 * robot, sets their slots or links, calls initRobot once and then looks for the parts in the lists
 * by identity. Slots and links have to be set before that call, since the lists are filled from
 * them there. Tables of cases cover slots, motion links and levels, including numbers outside
 * their ranges. The results are read straight after the build, without a battle start.
 */
#include "tests/robots/core/RobotTestKit.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "robots/parts/CustomKranixBodyComponent.h"
#include "robots/parts/CustomKranixShieldComponent.h"
#include "tests/support/UnitTestKit.h"
#include "units/core/BotDamageTaker.h"
#include "units/core/NoRgBodyBotComponent.h"
#include "units/core/TeamColourSetter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kx::test {
namespace {

// Entries of list that are part, of whatever kind the list holds.
template <typename Item>
long countOf(const std::vector<Handle<Item>>& list, const Object& part) {
    // Compares addresses after converting both sides to Object, so lists of different part kinds
    // can be searched with the same part. An empty handle yields null and matches nothing.
    return std::count_if(list.begin(), list.end(),
                         [&](const Handle<Item>& h) { return static_cast<const Object*>(h.get()) == &part; });
}

template <typename Item>
bool contains(const std::vector<Handle<Item>>& list, const Object& part) {
    // Says nothing about duplicates: a part entered twice passes as well. Tests that care about
    // that use countOf.
    return countOf(list, part) > 0;
}

class CustomKranixInitTest : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    // The robot member already exists when this runs, because a fixture's members are constructed
    // before SetUp is called.
    void SetUp() override { Bot::clearRepo(); }

    // The slot lists (0 to 4) that hold part.
    template <typename Part>
    std::set<int> jointSlotsOf(const Part& part) {
        // Every slot list is searched, not just the expected one, so a part that landed in two
        // lists shows up as a set of two. The loop stays within SLOT_COUNT because the accessor
        // returns null beyond it and the result is dereferenced unchecked.
        std::set<int> slots;
        for (int slot = 0; slot < CustomKranix::SLOT_COUNT; ++slot)
            if (contains(*robot.transformationJoints(slot), part))
                slots.insert(slot);
        return slots;
    }
    template <typename Part>
    std::set<int> weaponSlotsOf(const Part& part) {
        std::set<int> slots;
        for (int slot = 0; slot < CustomKranix::SLOT_COUNT; ++slot)
            if (contains(*robot.weapons(slot), part))
                slots.insert(slot);
        return slots;
    }

    // Declared before the robot so that the engine is constructed first and destroyed last.
    Engine engine;
    TestRobot& robot = makeRobot<TestRobot>();
};

// --- Slot membership ---

struct SlotCase {
    int slot;
    std::optional<int> list; // the slot list that holds the part
};

// Shares one table between joints and weapons, which must treat slot numbers alike.
class SlotMembershipTest : public CustomKranixInitTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotMembershipTest, JointJoinsOnlyTheListOfItsSlot) {
    TestJoint& joint = addRobotPart<TestJoint>(robot.gameObject(), "joint");
    joint.transformSlot = GetParam().slot;
    initRobot(robot, {}, {Handle<CustomKranixComponent>(joint)});

    std::set<int> expected;
    // Tests whether a list is given at all, not its number, so list 0 is not mistaken for "none".
    if (GetParam().list)
        expected.insert(*GetParam().list);
    EXPECT_EQ(jointSlotsOf(joint), expected);
    // A joint is kept out of the body parts, unlike the weapons in the next test.
    EXPECT_TRUE(robot.bodyComponents.empty());
}

TEST_P(SlotMembershipTest, WeaponJoinsItsSlotAndStaysABodyPart) {
    TestWeapon& gun = addRobotPart<TestWeapon>(robot.gameObject(), "gun");
    TestMeleeWeapon& axe = addRobotPart<TestMeleeWeapon>(robot.gameObject(), "axe");
    gun.weaponSlot = GetParam().slot;
    axe.weaponSlot = GetParam().slot;
    initRobot(robot, {}, {Handle<CustomKranixComponent>(gun), Handle<CustomKranixComponent>(axe)});

    std::set<int> expected;
    if (GetParam().list)
        expected.insert(*GetParam().list);
    EXPECT_EQ(weaponSlotsOf(gun), expected);
    EXPECT_EQ(weaponSlotsOf(axe), expected);
    // Holds for rows without a valid slot too: a weapon that no attack can fire is still part of
    // the robot's body.
    EXPECT_TRUE(contains(robot.bodyComponents, gun));
    EXPECT_TRUE(contains(robot.bodyComponents, axe));
    EXPECT_FALSE(contains(robot.meleeWeapons, gun));
    // The melee list does not depend on the slot either, so the axe must be there exactly once in
    // every row.
    EXPECT_EQ(countOf(robot.meleeWeapons, axe), 1);
}

// Covers both ends of the valid range, 0 and 4, the nearest values outside it, -1 and 5, and one
// far away.
INSTANTIATE_TEST_SUITE_P(Slots, SlotMembershipTest,
                         ::testing::Values(SlotCase{.slot = 0, .list = 0}, SlotCase{.slot = 2, .list = 2},
                                           SlotCase{.slot = 4, .list = 4},
                                           SlotCase{.slot = 5, .list = std::nullopt},
                                           SlotCase{.slot = -1, .list = std::nullopt},
                                           SlotCase{.slot = 100, .list = std::nullopt}));

// Slots count from 0 and motions from 1, so 0 names the first slot but no motion. Outside the
// range the accessors return null, and callers have to check for it before dereferencing.
TEST_F(CustomKranixInitTest, SlotAccessorsNameNoListOutsideTheirRange) {
    EXPECT_EQ(robot.transformationJoints(0), &robot.transformationJoints1);
    EXPECT_EQ(robot.transformationJoints(4), &robot.transformationJoints5);
    EXPECT_EQ(robot.weapons(4), &robot.weapons5);
    EXPECT_EQ(robot.motionComponents(1), &robot.motion1Components);
    EXPECT_EQ(robot.motionComponents(10), &robot.motion10Components);
    EXPECT_EQ(robot.transformationJoints(-1), nullptr);
    EXPECT_EQ(robot.transformationJoints(5), nullptr);
    EXPECT_EQ(robot.weapons(5), nullptr);
    EXPECT_EQ(robot.motionComponents(0), nullptr);
    EXPECT_EQ(robot.motionComponents(11), nullptr);
}

// --- Motion links ---

struct MotionCase {
    int action1, action2, action3, action4;
    // An empty set means that none of the part's four numbers names a motion.
    std::set<int> motions; // the motion lists that hold the part
};

class MotionLinkTest : public CustomKranixInitTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionLinkTest, PartJoinsEachLinkedMotionOnce) {
    const MotionCase& c = GetParam();
    TestMotionPart& thruster = addRobotPart<TestMotionPart>(robot.gameObject(), "thruster");
    thruster.action1 = c.action1;
    thruster.action2 = c.action2;
    thruster.action3 = c.action3;
    thruster.action4 = c.action4;
    initRobot(robot, {}, {Handle<CustomKranixComponent>(thruster)});

    // All motion lists are checked, with counts instead of mere presence. A part linked to motion
    // 3 by three of its actions must still be in that list once, or the list's users would handle
    // it several times over.
    for (int motion = 1; motion <= CustomKranix::MOTION_COUNT; ++motion)
        EXPECT_EQ(countOf(*robot.motionComponents(motion), thruster), c.motions.count(motion) ? 1 : 0)
            << "motion " << motion;
    // A thruster is only in the motion lists.
    EXPECT_TRUE(robot.limbComponents.empty());
    EXPECT_TRUE(robot.wheelComponents.empty());
    EXPECT_TRUE(robot.botComponents.empty());
}

// Only 1 to 10 are links. In the fourth row, actions 1 and 10 put the part in those two lists,
// while 11 and -2 are ignored.
INSTANTIATE_TEST_SUITE_P(
    Links, MotionLinkTest,
    ::testing::Values(
        MotionCase{.action1 = -1, .action2 = -1, .action3 = -1, .action4 = -1, .motions = {}},
        MotionCase{.action1 = 0, .action2 = 0, .action3 = 0, .action4 = 0, .motions = {}},
        MotionCase{.action1 = 3, .action2 = 3, .action3 = -1, .action4 = 3, .motions = {3}},
        MotionCase{.action1 = 1, .action2 = 10, .action3 = 11, .action4 = -2, .motions = {1, 10}},
        MotionCase{.action1 = 2, .action2 = 5, .action3 = 7, .action4 = 9, .motions = {2, 5, 7, 9}}));

TEST_F(CustomKranixInitTest, LimbsAndWheelsBringTheirDamagePartsAlong) {
    TestLimb& leg = addRobotPart<TestLimb>(robot.gameObject(), "leg");
    TestWheel& wheel = addRobotPart<TestWheel>(robot.gameObject(), "wheel");
    // Its damage part stays unset, so it must join the wheels without adding an empty handle to
    // botComponents. The size check of 2 below depends on that.
    TestWheel& bareWheel = addRobotPart<TestWheel>(robot.gameObject(), "bare wheel"); // no damage part
    TestPart& legHealth = leg.gameObject().addComponent<TestPart>();
    TestPart& wheelHealth = wheel.gameObject().addComponent<TestPart>();
    leg.limbBotComponent = Handle<BotComponent>(legHealth);
    wheel.limbBotComponent = Handle<BotComponent>(wheelHealth);
    // Limbs and wheels can be linked to motions as well, so each should also appear in a motion
    // list besides its own kind's list.
    leg.action1 = 2;
    wheel.action2 = 1;
    initRobot(robot, {},
              {Handle<CustomKranixComponent>(leg), Handle<CustomKranixComponent>(wheel),
               Handle<CustomKranixComponent>(bareWheel)});

    EXPECT_TRUE(contains(robot.limbComponents, leg));
    EXPECT_FALSE(contains(robot.limbComponents, wheel));
    EXPECT_TRUE(contains(robot.wheelComponents, wheel));
    EXPECT_TRUE(contains(robot.wheelComponents, bareWheel));
    EXPECT_FALSE(contains(robot.wheelComponents, leg));
    // The order follows the list handed to initRobot, so the leg's damage part comes before the
    // wheel's.
    ASSERT_EQ(robot.botComponents.size(), 2u);
    EXPECT_EQ(robot.botComponents[0].get(), &legHealth);
    EXPECT_EQ(robot.botComponents[1].get(), &wheelHealth);
    EXPECT_TRUE(contains(robot.motion2Components, leg));
    EXPECT_TRUE(contains(robot.motion1Components, wheel));
}

// --- Body parts and shields ---

TEST_F(CustomKranixInitTest, BodyPartsHitMarkersAndColoursBelongToTheRobot) {
    auto& block = addRobotPart<CustomKranixBodyComponent>(robot.gameObject(), "block");
    auto& plain = addRobotPart<CustomKranixBodyComponent>(robot.gameObject(), "plain"); // no colour setter
    // Hit markers are child objects of the block. After the build each must name the robot as its
    // bot, not the block it sits on.
    for (const char* name : {"hit1", "hit2"})
        block.botDamageTakers.emplace_back(addRobotPart<BotDamageTaker>(block.gameObject(), name));
    TeamColourSetter& colours = block.gameObject().addComponent<TeamColourSetter>();
    block.teamColourSetter = Handle<TeamColourSetter>(colours);
    initRobot(robot, {}, {Handle<CustomKranixComponent>(block), Handle<CustomKranixComponent>(plain)});

    ASSERT_EQ(robot.bodyComponents.size(), 2u);
    for (const auto& taker : block.botDamageTakers)
        EXPECT_EQ(taker->bot.get(), &robot);
    // Two blocks but one setter: the block without one must leave no empty handle behind.
    ASSERT_EQ(robot.teamColourSetters.size(), 1u);
    EXPECT_EQ(robot.teamColourSetters[0].get(), &colours);
}

TEST_F(CustomKranixInitTest, ShieldGetsATenthOfTheMassGivenInTheSameCall) {
    TestRobot& heavy = makeRobot<TestRobot>("heavy", 50.0f); // the template's own mass
    auto& shield = addRobotPart<CustomKranixShieldComponent>(heavy.gameObject(), "shield");
    auto& health = shield.gameObject().addComponent<NoRgBodyBotComponent>();
    shield.noRgBodyBotComponent = Handle<NoRgBodyBotComponent>(health);
    TeamColourSetter& colours = shield.gameObject().addComponent<TeamColourSetter>();
    shield.teamColourSetter = Handle<TeamColourSetter>(colours);
    // The mass given here replaces the template's 50 and has to be applied before the shield is
    // handled. A tenth of 20 is the expected 2, whereas the template's mass would give 5.
    initRobot(heavy, {.mainBodyMass = 20.0f}, {Handle<CustomKranixComponent>(shield)});

    EXPECT_FLOAT_EQ(heavy.mainRgBody->mass(), 20.0f);
    EXPECT_FLOAT_EQ(health.newRgBodyMass, 2.0f);
    EXPECT_EQ(health.bot.get(), &heavy);
    EXPECT_TRUE(contains(heavy.shieldComponents, shield));
    // A shield is listed only as a shield and not among the body parts, though its health part and
    // its colours do go into the robot's shared lists.
    EXPECT_TRUE(heavy.bodyComponents.empty());
    ASSERT_EQ(heavy.botComponents.size(), 1u);
    EXPECT_EQ(heavy.botComponents[0].get(), &health);
    ASSERT_EQ(heavy.teamColourSetters.size(), 1u);
    EXPECT_EQ(heavy.teamColourSetters[0].get(), &colours);
}

TEST_F(CustomKranixInitTest, DestroyedPartsInTheListAreSkipped) {
    TestJoint& joint = addRobotPart<TestJoint>(robot.gameObject(), "joint");
    Handle<CustomKranixComponent> gone(addRobotPart<TestJoint>(robot.gameObject(), "gone"));
    // The handle becomes empty once the object is gone, which needs a frame to pass. The assertion
    // below confirms it, so that the test really hands in a dead entry.
    Object::destroy(gone->gameObject());
    engine.runFrame(STEP);
    ASSERT_FALSE(gone);
    // The dead entry comes first, so the build has to skip it and carry on, not stop there.
    initRobot(robot, {}, {gone, Handle<CustomKranixComponent>(joint)});

    ASSERT_EQ(robot.transformationJoints1.size(), 1u);
    EXPECT_EQ(robot.transformationJoints1[0].get(), &joint);
}

// --- Stored values ---

TEST_F(CustomKranixInitTest, ValuesAreStoredAndListsShared) {
    auto function = std::make_shared<CustomKranixAIFunction>();
    auto sound = std::make_shared<TransformSound>();
    TestJoint& joint = addRobotPart<TestJoint>(robot.gameObject(), "joint");
    // Only the named fields are set and the rest keep their defaults. Designated initialisers must
    // appear in the order in which the struct declares its members, so a new field has to be put
    // in at its place.
    initRobot(robot,
              {.price = 250,
               .shouldLoseBalancingDueToHeight = true,
               .description = "a box on legs",
               .sidewaysStabilityForceLevel = 2,
               .easyModeMotionSpeed = 3,
               .initHealth = 400.0f,
               .mainBodyMass = 12.0f,
               .camUp = 1.5f,
               .camBack = 4.0f,
               .turnSpeed = 0.7f,
               .heightOffset = -0.8f,
               .totalMass = 30.0f,
               .easyModeAI = 2},
              {Handle<CustomKranixComponent>(joint)}, {function}, {sound});

    EXPECT_EQ(robot.price(), 250);
    EXPECT_FLOAT_EQ(robot.initHealth(), 400.0f);
    EXPECT_TRUE(robot.loseBalancingDueToHeight());
    EXPECT_FLOAT_EQ(robot.stationaryHeightToGround(), -0.8f);
    EXPECT_EQ(robot.description, "a box on legs");
    EXPECT_EQ(robot.sidewaysStabilityForceLevel, 2);
    EXPECT_EQ(robot.easyModeMotionSpeed, 3);
    EXPECT_EQ(robot.easyModeAI, 2);
    EXPECT_FLOAT_EQ(robot.camUp, 1.5f);
    EXPECT_FLOAT_EQ(robot.turnSpeed, 0.7f);
    EXPECT_FLOAT_EQ(robot.totalMass, 30.0f);
    EXPECT_FLOAT_EQ(robot.mainRgBody->mass(), 12.0f);
    // camBack counts backwards, so 4 becomes -4 on z. camUp does not enter into this offset.
    EXPECT_EQ(robot.getTPSCamOffset(), Vector3(0.0f, 0.0f, -4.0f));
    ASSERT_EQ(robot.aiFunctions.size(), 1u);
    // Compares pointers: the robot holds the very object it was given, not a copy, so later
    // changes to the function reach the robot too. The sound below is shared in the same way.
    EXPECT_EQ(robot.aiFunctions[0], function);
    ASSERT_EQ(robot.transformSounds1.size(), 1u);
    EXPECT_EQ(robot.transformSounds1[0], sound);
    ASSERT_EQ(robot.customKranixComponents.size(), 1u);
    EXPECT_EQ(robot.customKranixComponents[0].get(), &joint);
}

// --- Level tables ---

struct LevelCase {
    int balancingSpeedVal, directionSpeedVal, sidewaysLevel;
    // Expected with a total mass of 2; UNCHANGED keeps the value the field had.
    float balancingSpeed, directionForce, directionSpeed, sidewaysForce;
};
// Negative and not among the results of any level, so finding it afterwards proves that the build
// did not write the field.
constexpr float UNCHANGED = -7.0f;

class LevelTableTest : public CustomKranixInitTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTableTest, LevelsPickTheirEntryAndLeaveOthersAlone) {
    const LevelCase& c = GetParam();
    // Set before the build, so that a level outside the table can be seen to leave the field
    // alone. The direction force needs no such mark because each row expects a definite value for
    // it.
    robot.balancingSpeed = UNCHANGED;
    robot.directionSpeed = UNCHANGED;
    robot.sidewaysStabilityForce = UNCHANGED;
    initRobot(robot, {.balancingSpeedVal = c.balancingSpeedVal,
                      .directionSpeedVal = c.directionSpeedVal,
                      .sidewaysStabilityForceLevel = c.sidewaysLevel,
                      .totalMass = 2.0f});

    // Does not depend on the levels: with a total mass of 2 it is 800 in every row.
    EXPECT_FLOAT_EQ(robot.balancingForce, 800.0f);
    EXPECT_FLOAT_EQ(robot.balancingSpeed, c.balancingSpeed);
    EXPECT_FLOAT_EQ(robot.directionForce, c.directionForce);
    EXPECT_FLOAT_EQ(robot.directionSpeed, c.directionSpeed);
    EXPECT_FLOAT_EQ(robot.sidewaysStabilityForce, c.sidewaysForce);
}

// The sideways table ends at level 3 while the two speed tables go on to 4, which is why the fifth
// row leaves only the sideways force unchanged. Direction level 5 differs from other levels
// outside the table: it sets the force to 0, while level 6 keeps the full 800 and merely leaves
// the speed alone.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTableTest,
                         ::testing::Values(LevelCase{.balancingSpeedVal = 0,
                                                     .directionSpeedVal = 0,
                                                     .sidewaysLevel = 0,
                                                     .balancingSpeed = 2.0f,
                                                     .directionForce = 800.0f,
                                                     .directionSpeed = 2.0f,
                                                     .sidewaysForce = 0.0f},
                                           LevelCase{.balancingSpeedVal = 1,
                                                     .directionSpeedVal = 1,
                                                     .sidewaysLevel = 1,
                                                     .balancingSpeed = 2.5f,
                                                     .directionForce = 800.0f,
                                                     .directionSpeed = 3.0f,
                                                     .sidewaysForce = 20.0f},
                                           LevelCase{.balancingSpeedVal = 2,
                                                     .directionSpeedVal = 2,
                                                     .sidewaysLevel = 2,
                                                     .balancingSpeed = 3.5f,
                                                     .directionForce = 800.0f,
                                                     .directionSpeed = 5.0f,
                                                     .sidewaysForce = 60.0f},
                                           LevelCase{.balancingSpeedVal = 3,
                                                     .directionSpeedVal = 3,
                                                     .sidewaysLevel = 3,
                                                     .balancingSpeed = 6.0f,
                                                     .directionForce = 800.0f,
                                                     .directionSpeed = 7.0f,
                                                     .sidewaysForce = 200.0f},
                                           LevelCase{.balancingSpeedVal = 4,
                                                     .directionSpeedVal = 4,
                                                     .sidewaysLevel = 4,
                                                     .balancingSpeed = 10.0f,
                                                     .directionForce = 800.0f,
                                                     .directionSpeed = 10.0f,
                                                     .sidewaysForce = UNCHANGED},
                                           // Level 5 steers with no force and keeps its speed.
                                           LevelCase{.balancingSpeedVal = 5,
                                                     .directionSpeedVal = 5,
                                                     .sidewaysLevel = -1,
                                                     .balancingSpeed = UNCHANGED,
                                                     .directionForce = 0.0f,
                                                     .directionSpeed = UNCHANGED,
                                                     .sidewaysForce = UNCHANGED},
                                           LevelCase{.balancingSpeedVal = -1,
                                                     .directionSpeedVal = 6,
                                                     .sidewaysLevel = 99,
                                                     .balancingSpeed = UNCHANGED,
                                                     .directionForce = 800.0f,
                                                     .directionSpeed = UNCHANGED,
                                                     .sidewaysForce = UNCHANGED}));

TEST_F(CustomKranixInitTest, NewRobotKeepsZeroSpeedsForOutOfRangeLevels) {
    // Each level lies just or well past the end of its speed or force table, so the fields keep
    // what a new robot starts with. The direction force is 0 for a different reason: level 5 sets
    // it so.
    initRobot(robot, {.balancingSpeedVal = 7, .directionSpeedVal = 5, .sidewaysStabilityForceLevel = 4});
    EXPECT_FLOAT_EQ(robot.balancingSpeed, 0.0f);
    EXPECT_FLOAT_EQ(robot.directionSpeed, 0.0f);
    EXPECT_FLOAT_EQ(robot.directionForce, 0.0f);
    EXPECT_FLOAT_EQ(robot.sidewaysStabilityForce, 0.0f);
}

// --- Transformation durations ---

TEST_F(CustomKranixInitTest, DurationsAreTheLongestDelayPlusMovementPerSlot) {
    struct JointTimes {
        int slot;
        float animTime, delay, backAnimTime, backDelay;
    };
    // The longest sum counts, not the sum of the longest parts. Slot 0 takes max(0.5 + 1.0, 2.0 +
    // 0.2) = 2.2 forwards, where adding the longest delay to the longest movement would give 3.0.
    // On the way back it takes max(3.0 + 0.5, 0.0 + 1.0) = 3.5, so a different joint decides each
    // direction.
    const std::vector<JointTimes> joints = {
        {.slot = 0, .animTime = 1.0f, .delay = 0.5f, .backAnimTime = 0.5f, .backDelay = 3.0f},
        {.slot = 0, .animTime = 0.2f, .delay = 2.0f, .backAnimTime = 1.0f, .backDelay = 0.0f},
        {.slot = 3, .animTime = 4.0f, .delay = 0.0f, .backAnimTime = 0.0f, .backDelay = 0.0f},
        {.slot = 7, .animTime = 9.0f, .delay = 9.0f, .backAnimTime = 9.0f, .backDelay = 9.0f}, // no slot
    };
    CustomKranix::ComponentList parts;
    for (const JointTimes& t : joints) {
        TestJoint& joint = addRobotPart<TestJoint>(robot.gameObject(), "joint");
        joint.transformSlot = t.slot;
        joint.transformAnimTime = t.animTime;
        // Despite its name, transformTime holds the delay before the movement, and
        // transformAnimTime the length of the movement itself. The same goes for the pair used on
        // the way back.
        joint.transformTime = t.delay;
        joint.detransformAnimTime = t.backAnimTime;
        joint.detransformTime = t.backDelay;
        parts.emplace_back(joint);
    }
    initRobot(robot, {}, parts);

    EXPECT_FLOAT_EQ(robot.transformation1Duration, 2.2f);
    EXPECT_FLOAT_EQ(robot.detransformation1Duration, 3.5f);
    EXPECT_FLOAT_EQ(robot.transformation4Duration, 4.0f);
    EXPECT_FLOAT_EQ(robot.detransformation4Duration, 0.0f);
    // The remaining slots have no joints and must read 0. The joint in slot 7, with a sum of 18,
    // would show up here if it were counted anywhere.
    for (float duration :
         {robot.transformation2Duration, robot.detransformation2Duration, robot.transformation3Duration,
          robot.detransformation3Duration, robot.transformation5Duration, robot.detransformation5Duration})
        EXPECT_FLOAT_EQ(duration, 0.0f);
}

TEST_F(CustomKranixInitTest, SlotWithoutJointsResetsItsDurationsToZero) {
    // Start at 5 so that the zeros below prove the call writes both results even for an empty
    // list, instead of leaving the durations of an earlier build in place.
    float transformation = 5.0f, detransformation = 5.0f;
    CustomKranix::calculateTransformationDurations({}, transformation, detransformation);
    EXPECT_FLOAT_EQ(transformation, 0.0f);
    EXPECT_FLOAT_EQ(detransformation, 0.0f);
}

// --- The editor's joint lists ---

TEST_F(CustomKranixInitTest, JointsForTestingAreFoundDepthFirstBelowTheRobot) {
    // robot (joint, not tested) -> a (joint) -> b (joint); robot -> c (joint); robot -> d -> e (slot 9)
    TestJoint& own = robot.gameObject().addComponent<TestJoint>();
    TestJoint& a = addRobotPart<TestJoint>(robot.gameObject(), "a");
    // Placed below a and not beside it, which tells the search orders apart: depth first gives a,
    // b, c, while level by level would give a, c, b.
    TestJoint& b = addRobotPart<TestJoint>(a.gameObject(), "b");
    TestJoint& c = addRobotPart<TestJoint>(robot.gameObject(), "c");
    // Carries no joint itself. The search still has to pass through it to reach e and f.
    GameObject& d = GameObject::create("d", robot.gameObject());
    TestJoint& e = addRobotPart<TestJoint>(d, "e");
    TestJoint& f = addRobotPart<TestJoint>(d, "f");
    // Slot numbers count from zero, so slot 1 fills transformationJoints2, and slot 4 further down
    // fills transformationJoints5.
    own.transformSlot = a.transformSlot = b.transformSlot = c.transformSlot = 1;
    e.transformSlot = 9;
    f.transformSlot = 4;
    TestJoint& stale = addRobotPart<TestJoint>(GameObject::create("elsewhere"), "stale");
    // An entry from outside the robot. No joint below the robot uses slot 0, so this list ends up
    // empty only if the old contents are thrown away before the search.
    robot.transformationJoints1.emplace_back(stale);

    robot.initJointsForTestingOnly();

    EXPECT_TRUE(robot.transformationJoints1.empty());
    ASSERT_EQ(robot.transformationJoints2.size(), 3u);
    EXPECT_EQ(robot.transformationJoints2[0].get(), &a);
    EXPECT_EQ(robot.transformationJoints2[1].get(), &b);
    EXPECT_EQ(robot.transformationJoints2[2].get(), &c);
    ASSERT_EQ(robot.transformationJoints5.size(), 1u);
    EXPECT_EQ(robot.transformationJoints5[0].get(), &f);
    EXPECT_TRUE(robot.transformationJoints3.empty());
    EXPECT_TRUE(robot.transformationJoints4.empty());
}

// A heavy robot's controllers push harder than its template's inertia is sized for: the build
// raises the main body's inertia so each step still takes at most half the speed error away.
// A light one keeps what its template gave it.
TEST_F(CustomKranixInitTest, MainBodyInertiaGrowsWithTheControllerForces) {
    const float step = CustomKranix::CONTROLLER_STEP;
    robot.mainRgBody->setInertiaTensor({100.0f, 200.0f, 300.0f});
    initRobot(robot, {.totalMass = 2000.0f});
    const Vector3 heavy = robot.mainRgBody->inertiaTensor();
    // Per unit of speed error, a step changes the spin by force * step / inertia. An inertia of at
    // least 2 * force * step keeps that at one half or less, so the controller cannot overshoot.
    // The x and z axes answer to the balancing force and y to the direction force.
    EXPECT_GE(heavy.x, 2.0f * robot.balancingForce * step);
    EXPECT_GE(heavy.y, 2.0f * robot.directionForce * step);
    EXPECT_GE(heavy.z, 2.0f * robot.balancingForce * step);

    CustomKranix& light = makeRobot<TestRobot>("light");
    light.mainRgBody->setInertiaTensor({5000.0f, 6000.0f, 7000.0f});
    initRobot(light, {.totalMass = 2.0f});
    // Checked for exact equality, since the inertia may be raised but not lowered. With a total
    // mass of 2 the forces are at most 800, so the bound is 1600 * step, far below 5000 for any
    // step of a fraction of a second.
    EXPECT_EQ(light.mainRgBody->inertiaTensor(), (Vector3{5000.0f, 6000.0f, 7000.0f}));
}

} // namespace
} // namespace kx::test
