/*
 * Checks when AI conditions hold, by asking the interpreter about one condition at a time on a
 * fake robot in a known state. The table covers the types with values on both sides of their
 * limits, together with missing enemies, empty slots and numbers out of range. The tests after the
 * table cover what a single yes or no cannot show: absent parameters, unknown types, the spread of
 * random draws and the exact rays cast. Setups are small functions on the robot that can be
 * combined.
 */
#include "robots/ai/AIProgramInterpreter.h"
#include "tests/robots/ai/AITestPrograms.h"
#include "tests/robots/ai/FakeAIRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kx {
namespace {

using aitest::cond;
using C = AIConditionType;
using Setup = std::function<void(FakeAIRobot&)>;

// An enemy whose aim point sits one unit above its body and whose ground point below it.
Setup enemyAt(Vector3 p) {
    // The position is captured by value because the setup runs after this function has returned.
    return [p](FakeAIRobot& r) {
        r.enemy = AIEnemyView{
            .position = p, .firstTargetPoint = p + Vector3::up(), .pointCanStandOn = {p.x, 0, p.z}};
    };
}

// Combines setups into one. They run in the order given, so a later one overwrites what an earlier
// one set on the same field.
Setup all(std::vector<Setup> setups) {
    return [setups](FakeAIRobot& r) {
        for (const auto& s : setups)
            s(r);
    };
}

// A weapon that needs ammunition. The count may be zero or negative, and both count as empty.
AIWeaponView ammoWeapon(int ammo) {
    return {.usesAmmo = true, .ammoCount = ammo};
}

// For the comparing types the first integer selects the direction: 0 for less than, 1 for greater
// than. Any other selector tried in the table makes the condition false. The limit follows in
// `ints` or `floats`, depending on the type.
struct ConditionCase {
    std::string name;
    AIConditionType type;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    Setup setup;
    bool expected;
};

// gtest names the case instead of dumping its bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

const Setup nothing = [](FakeAIRobot&) {};

// Three friends at distances 1, 2 and 3 from the origin. With a radius of 1 the nearest lies
// exactly on the edge and is not counted, so "fewer than 1" holds.
const Setup friends = [](FakeAIRobot& r) { r.teamMates = {{1, 0, 0}, {0, 0, 2}, {0, 0, 3}}; };
// Same distances as the friends. A radius of 4 takes in all three, so "more than 2" holds, and a
// radius of 2147483647 has to give the same answer without overflowing.
const Setup enemyTable = [](FakeAIRobot& r) { r.enemyTable = {{1, 0, 0}, {0, 0, 2}, {0, 0, 3}}; };
// The state was entered at 1 and the clock reads 3.5, so 2.5 seconds have passed. That is longer
// than 2 but not longer than 2.5. When both a float and an integer limit are given the float wins:
// 3.0 makes the condition false although the integer 1 would make it true.
const Setup inStateSince1 = [](FakeAIRobot& r) {
    r.functions[0]->init(1.0f);
    r.now = 3.5f;
};
// Two seconds into the battle. The limit may come as an integer or as a float, and with neither
// the condition is false.
const Setup battleFor2 = [](FakeAIRobot& r) {
    r.battleStart = 10.0f;
    r.now = 12.0f;
};
// Only the second weapon grabs, so the cases on slot 2 show that one is enough. Empty slot 1 and
// slot 7 count as not grabbing, and the negated type is true for them.
const Setup grabbingSlot2 = [](FakeAIRobot& r) { r.weapons[2] = {{.grabbing = false}, {.grabbing = true}}; };
// With an enemy 20 away, slot 1 reaches it with a range of 30. Slot 2 also holds a weapon with a
// range of 10, and that single short one makes the condition true.
const Setup weaponRanges = [](FakeAIRobot& r) {
    r.weapons[1] = {{.effectiveShootingRange = 30}};
    r.weapons[2] = {{.effectiveShootingRange = 30}, {.effectiveShootingRange = 10}};
};
// The robot is 3 above the floor. The first parameter is the limit and the second how far ahead to
// look, so 3 is farther than 2 but not farther than 3.
const Setup floorBelow = [](FakeAIRobot& r) {
    r.pos = {0, 3, 0};
    r.floorY = 0.0f;
};
// The first parameter of the ray condition is its length: 5 reaches the wall, 3 falls short, and a
// ray of length 0 never hits.
const Setup wallAt4 = [](FakeAIRobot& r) { r.obstacleAhead = AIRayHit{.point = {0, 0, 4}, .distance = 4}; };

// Limits are strict in both directions, and a value equal to its limit satisfies neither. Health
// is compared as a percentage: 0.5 is 50, which is below 51 and above 49 but not below 50.
std::vector<ConditionCase> conditionCases() {
    return {
        {"SeesAnEnemy", C::ENEMY_VISIBLE, {}, {}, enemyAt({0, 0, 5}), true},
        {"SeesNoEnemy", C::ENEMY_VISIBLE, {}, {}, nothing, false},
        {"NoEnemyWithoutOne", C::NO_ENEMY_VISIBLE, {}, {}, nothing, true},
        {"NoEnemyWithOne", C::NO_ENEMY_VISIBLE, {}, {}, enemyAt({0, 0, 5}), false},

        {"EnemyNearerThan", C::ENEMY_DISTANCE, {0, 6}, {}, enemyAt({0, 0, 5}), true},
        {"EnemyNotNearerThanItsDistance", C::ENEMY_DISTANCE, {0, 5}, {}, enemyAt({0, 0, 5}), false},
        {"EnemyFartherCountsHeight", C::ENEMY_DISTANCE, {1, 4}, {}, enemyAt({0, 4, 3}), true},
        {"EnemyDistanceBadSelector", C::ENEMY_DISTANCE, {2, 4}, {}, enemyAt({0, 0, 5}), false},
        {"EnemyDistanceWithoutEnemy", C::ENEMY_DISTANCE, {1, -1}, {}, nothing, false},
        {"EnemyHorizontalIgnoresHeight", C::ENEMY_HORIZONTAL_DISTANCE, {0, 6}, {}, enemyAt({3, 10, 4}), true},
        {"EnemyHorizontalFarther", C::ENEMY_HORIZONTAL_DISTANCE, {1, 6}, {}, enemyAt({3, 10, 4}), false},
        {"EnemyHorizontalWithoutEnemy", C::ENEMY_HORIZONTAL_DISTANCE, {0, 100}, {}, nothing, false},

        {"EnemiesWithinRadiusMoreThan", C::VISIBLE_ENEMY_COUNT, {1, 1, 3}, {}, enemyTable, true},
        {"EnemyOnTheRadiusIsOutside", C::VISIBLE_ENEMY_COUNT, {0, 2, 3}, {}, enemyTable, false},
        {"AllEnemiesWithinWiderRadius", C::VISIBLE_ENEMY_COUNT, {1, 2, 4}, {}, enemyTable, true},
        {"EnemyCountWithHugeRadius", C::VISIBLE_ENEMY_COUNT, {1, 2, 2147483647}, {}, enemyTable, true},
        {"FriendsWithinRadius", C::FRIEND_COUNT, {1, 1, 3}, {}, friends, true},
        {"FewerFriendsThan", C::FRIEND_COUNT, {0, 1, 1}, {}, friends, true},
        {"FriendCountBadSelector", C::FRIEND_COUNT, {3, 1, 10}, {}, friends, false},

        {"HigherThan", C::HEIGHT_ABOVE_GROUND, {1, 2}, {}, [](FakeAIRobot& r) { r.height = 2.5f; }, true},
        {"NotLowerThan", C::HEIGHT_ABOVE_GROUND, {0, 2}, {}, [](FakeAIRobot& r) { r.height = 2.5f; }, false},
        {"HealthBelow", C::HEALTH_PERCENT, {0, 51}, {}, [](FakeAIRobot& r) { r.health = 0.5f; }, true},
        {"HealthNotBelowItself",
         C::HEALTH_PERCENT,
         {0, 50},
         {},
         [](FakeAIRobot& r) { r.health = 0.5f; },
         false},
        {"HealthAbove", C::HEALTH_PERCENT, {1, 49}, {}, [](FakeAIRobot& r) { r.health = 0.5f; }, true},

        {"InStateLongerThanFloat", C::TIME_IN_STATE, {1}, {2.0f}, inStateSince1, true},
        {"InStateNotLongerThanItself", C::TIME_IN_STATE, {1}, {2.5f}, inStateSince1, false},
        {"InStateLongerThanInteger", C::TIME_IN_STATE, {1, 2}, {}, inStateSince1, true},
        {"InStateFloatBeforeInteger", C::TIME_IN_STATE, {1, 1}, {3.0f}, inStateSince1, false},
        {"InStateWithoutSeconds", C::TIME_IN_STATE, {1}, {}, inStateSince1, false},
        {"BattleShorterThan", C::TIME_SINCE_BATTLE_START, {0, 3}, {}, battleFor2, true},
        {"BattleLongerThanFloat", C::TIME_SINCE_BATTLE_START, {1}, {1.5f}, battleFor2, true},
        {"BattleWithoutSeconds", C::TIME_SINCE_BATTLE_START, {0}, {}, battleFor2, false},

        {"EnemyInsideShootingRange", C::ENEMY_IN_SHOOTING_RANGE, {}, {}, enemyAt({0, 0, 9.9f}), true},
        {"EnemyOnShootingRange", C::ENEMY_IN_SHOOTING_RANGE, {}, {}, enemyAt({0, 0, 10}), false},
        {"ShootingRangeWithoutEnemy", C::ENEMY_IN_SHOOTING_RANGE, {}, {}, nothing, false},
        {"Never", C::NEVER, {1, 1}, {1}, enemyAt({0, 0, 1}), false},

        {"CanTransformSlot",
         C::CAN_TRANSFORM,
         {3},
         {},
         [](FakeAIRobot& r) { r.transformable[3] = true; },
         true},
        {"CannotTransformSlot",
         C::CAN_TRANSFORM,
         {2},
         {},
         [](FakeAIRobot& r) { r.transformable[3] = true; },
         false},
        {"CanTransformSlotSix", C::CAN_TRANSFORM, {6}, {}, nothing, false},
        {"CanDetransformSlot",
         C::CAN_DETRANSFORM,
         {5},
         {},
         [](FakeAIRobot& r) { r.detransformable[5] = true; },
         true},
        {"CanDetransformSlotZero", C::CAN_DETRANSFORM, {0}, {}, nothing, false},

        {"NearStart",
         C::DISTANCE_FROM_START,
         {0, 6},
         {},
         [](FakeAIRobot& r) {
             // The distance is taken from the robot's ground point. (3, 0, 4) is 5 from the
             // origin, so it is nearer than 6.
             r.ground = {3, 0, 4};
         },
         true},
        {"NotFarFromStart",
         C::DISTANCE_FROM_START,
         {1, 6},
         {},
         [](FakeAIRobot& r) {
             r.ground = {3, 0, 4};
         },
         false},
        {"FarFromPoint", C::DISTANCE_FROM_POINT, {1, 1}, {0, 0, 2}, nothing, true},
        {"NearPoint", C::DISTANCE_FROM_POINT, {0, 1}, {0, 0, 2}, nothing, false},

        {"FallingFasterThan",
         C::VERTICAL_SPEED,
         {0},
         {-2},
         [](FakeAIRobot& r) {
             // Speeds are signed and the limit is a float. -3 is less than -2, so selector 0 reads
             // as falling faster than 2.
             r.worldVelocity = {0, -3, 0};
         },
         true},
        {"NotRisingFasterThan",
         C::VERTICAL_SPEED,
         {1},
         {-2},
         [](FakeAIRobot& r) {
             // Same speed with the other selector: -3 is not greater than -2.
             r.worldVelocity = {0, -3, 0};
         },
         false},
        {"ForwardInOwnFrame",
         C::FORWARD_SPEED,
         {1},
         {3.5f},
         [](FakeAIRobot& r) {
             // Forward speed is the z part of the velocity in the robot's own frame, and 4 exceeds
             // 3.5.
             r.ownVelocity = {0, 0, 4};
         },
         true},
        {"ForwardNotInWorldFrame",
         C::FORWARD_SPEED,
         {1},
         {3.5f},
         [](FakeAIRobot& r) {
             // The same 4 given as world velocity has to be ignored by this type.
             r.worldVelocity = {0, 0, 4};
         },
         false},
        {"SidewaysInOwnFrame",
         C::SIDEWAYS_SPEED,
         {0},
         {0},
         [](FakeAIRobot& r) {
             // Sideways speed is the signed x part in the robot's own frame, so -1 is less than 0.
             r.ownVelocity = {-1, 0, 0};
         },
         true},

        {"SlotGrabbing", C::WEAPON_GROUP_GRABBING, {2}, {}, grabbingSlot2, true},
        {"EmptySlotNotGrabbing", C::WEAPON_GROUP_GRABBING, {1}, {}, grabbingSlot2, false},
        {"SlotSevenNotGrabbing", C::WEAPON_GROUP_GRABBING, {7}, {}, grabbingSlot2, false},
        {"NotGrabbingFalseWhenOneGrabs", C::WEAPON_GROUP_NOT_GRABBING, {2}, {}, grabbingSlot2, false},
        {"NotGrabbingEmptySlot", C::WEAPON_GROUP_NOT_GRABBING, {1}, {}, grabbingSlot2, true},
        {"NotGrabbingSlotSeven", C::WEAPON_GROUP_NOT_GRABBING, {7}, {}, grabbingSlot2, true},

        {"OutOfAmmoAllEmpty",
         C::WEAPON_GROUP_OUT_OF_AMMO,
         {2},
         {},
         [](FakeAIRobot& r) {
             // A negative count is as empty as zero, so the whole slot is out of ammunition.
             r.weapons[2] = {ammoWeapon(0), ammoWeapon(-1)};
         },
         true},
        {"OutOfAmmoOneLoaded",
         C::WEAPON_GROUP_OUT_OF_AMMO,
         {3},
         {},
         [](FakeAIRobot& r) {
             // One weapon with rounds left is enough to keep the slot in use.
             r.weapons[3] = {ammoWeapon(0), ammoWeapon(2)};
         },
         false},
        {"OutOfAmmoNoAmmoWeapon",
         C::WEAPON_GROUP_OUT_OF_AMMO,
         {4},
         {},
         [](FakeAIRobot& r) {
             // A weapon that needs no ammunition can't run out, so its slot is not out either. A
             // slot without weapons does count as out.
             r.weapons[4] = {ammoWeapon(0), {.usesAmmo = false}};
         },
         false},
        {"OutOfAmmoEmptySlot", C::WEAPON_GROUP_OUT_OF_AMMO, {1}, {}, nothing, true},
        {"OutOfAmmoSlotNine", C::WEAPON_GROUP_OUT_OF_AMMO, {9}, {}, nothing, true},

        {"RandomNeverAboveHundred", C::RANDOM_PERCENT, {100}, {}, nothing, false},
        {"RandomAlwaysAboveMinusOne", C::RANDOM_PERCENT, {-1}, {}, nothing, true},

        {"MotionPartAlive",
         C::MOTION_PARTS_DESTROYED,
         {4},
         {},
         [](FakeAIRobot& r) { r.motionAlive[4] = true; },
         false},
        {"MotionPartsGone",
         C::MOTION_PARTS_DESTROYED,
         {5},
         {},
         [](FakeAIRobot& r) { r.motionAlive[4] = true; },
         true},
        {"MotionElevenDestroyed", C::MOTION_PARTS_DESTROYED, {11}, {}, nothing, true},

        {"GroundFartherThan", C::GROUND_AHEAD_DISTANCE, {2, 5}, {}, floorBelow, true},
        {"GroundNotFartherThan", C::GROUND_AHEAD_DISTANCE, {3, 5}, {}, floorBelow, false},
        {"NoGroundReadsAsFar", C::GROUND_AHEAD_DISTANCE, {999, 1}, {}, nothing, true},
        {"RayReachesWall", C::RAY_HIT_AHEAD, {5, 0, 0}, {}, wallAt4, true},
        {"RayShortOfWall", C::RAY_HIT_AHEAD, {3, 0, 0}, {}, wallAt4, false},
        {"RayOfNoLength", C::RAY_HIT_AHEAD, {0, 0, 0}, {}, wallAt4, false},

        {"AllWeaponsReachEnemy",
         C::ENEMY_BEYOND_WEAPON_RANGE,
         {1},
         {},
         all({weaponRanges, enemyAt({0, 0, 20})}),
         false},
        {"OneWeaponShortOfEnemy",
         C::ENEMY_BEYOND_WEAPON_RANGE,
         {2},
         {},
         all({weaponRanges, enemyAt({0, 0, 20})}),
         true},
        {"BeyondRangeWithoutEnemy", C::ENEMY_BEYOND_WEAPON_RANGE, {2}, {}, weaponRanges, false},
        {"BeyondRangeOfEmptySlot",
         C::ENEMY_BEYOND_WEAPON_RANGE,
         {3},
         {},
         all({weaponRanges, enemyAt({0, 0, 20})}),
         false},
        {"BeyondRangeOfSlotZero",
         C::ENEMY_BEYOND_WEAPON_RANGE,
         {0},
         {},
         all({weaponRanges, enemyAt({0, 0, 20})}),
         false},
    };
}

class AIConditionTest : public testing::TestWithParam<ConditionCase> {};

TEST_P(AIConditionTest, HoldsAsItsTypeSays) {
    const ConditionCase& c = GetParam();
    FakeAIRobot robot;
    c.setup(robot);
    AIProgramInterpreter ai(robot);
    // The function is passed along with the condition because the time in state is read from it,
    // not from the robot.
    EXPECT_EQ(ai.checkCondition(*cond(c.type, c.ints, c.floats), *robot.functions[0]), c.expected);
}

// The table is copied when the tests are registered, and each entry then runs as a test of its own
// under its case name.
INSTANTIATE_TEST_SUITE_P(Types, AIConditionTest, testing::ValuesIn(conditionCases()),
                         [](const auto& test) { return test.param.name; });

// Every robot state that could make a condition true, at once.
void makeEverythingTrue(FakeAIRobot& r) {
    // This leaves the enemy 5 away, so conditions about enemies can't be false merely for want of
    // one.
    enemyAt({0, 0, 5})(r);
    friends(r);
    enemyTable(r);
    inStateSince1(r);
    r.transformable.fill(true);
    r.detransformable.fill(true);
    // The obstacle is only 1 away, so even a short ray would reach it.
    r.obstacleAhead = AIRayHit{.point = {0, 0, 1}, .distance = 1};
}

TEST(AIConditionBoundsTest, TypesReadingParametersAreFalseWithoutThem) {
    // The loop covers each type below the count, so a new type is tested as soon as it exists. One
    // that reads no parameters has to be added to the skipped ones below.
    for (int32_t type = 0; type < aiConditionTypeCount; ++type) {
        const auto t = static_cast<AIConditionType>(type);
        if (t == C::ENEMY_VISIBLE || t == C::ENEMY_IN_SHOOTING_RANGE || t == C::NO_ENEMY_VISIBLE)
            continue; // they read none
        FakeAIRobot robot;
        makeEverythingTrue(robot);
        AIProgramInterpreter ai(robot);
        EXPECT_FALSE(ai.checkCondition(*cond(t), *robot.functions[0])) << "type " << type;
        // Floats alone do not help: the types left in the loop stay false without their integers,
        // even when four floats are supplied.
        EXPECT_FALSE(ai.checkCondition(*cond(t, {}, {1, 1, 1, 1}), *robot.functions[0])) << "type " << type;
    }
}

TEST(AIConditionBoundsTest, PointNeedsAllThreeCoordinates) {
    FakeAIRobot robot;
    AIProgramInterpreter ai(robot);
    // The selector and the limit are both present, so the missing third coordinate is what makes
    // this false.
    EXPECT_FALSE(ai.checkCondition(*cond(C::DISTANCE_FROM_POINT, {1, 1}, {0, 0}), *robot.functions[0]));
}

TEST(AIConditionBoundsTest, UnknownTypesAreFalse) {
    FakeAIRobot robot;
    makeEverythingTrue(robot);
    AIProgramInterpreter ai(robot);
    // The count itself is the first value past the last type. Parameters are supplied and the
    // robot state is favourable, so only the type can be the reason for the false result.
    for (const int32_t type : {aiConditionTypeCount, -1, 1000, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(
            ai.checkCondition(*cond(static_cast<C>(type), {1, 1, 1}, {1, 1, 1}), *robot.functions[0]))
            << "type " << type;
}

// The table can only check limits that no draw can cross. This test samples the range between
// them.
TEST(AIConditionTest, RandomPercentDrawsFromZeroToHundred) {
    FakeAIRobot robot(7);
    AIProgramInterpreter ai(robot);
    // Each check makes its own draw, so the four counters come from separate samples and need not
    // add up.
    int above50 = 0, aboveMinus1 = 0, above100 = 0, above99 = 0;
    constexpr int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        above50 += ai.checkCondition(*cond(C::RANDOM_PERCENT, {50}), *robot.functions[0]);
        aboveMinus1 += ai.checkCondition(*cond(C::RANDOM_PERCENT, {-1}), *robot.functions[0]);
        above100 += ai.checkCondition(*cond(C::RANDOM_PERCENT, {100}), *robot.functions[0]);
        above99 += ai.checkCondition(*cond(C::RANDOM_PERCENT, {99}), *robot.functions[0]);
    }
    // Any draw from 0 upwards is above -1, and no draw may be above 100.
    EXPECT_EQ(aboveMinus1, draws);
    EXPECT_EQ(above100, 0);
    EXPECT_GT(above99, 0); // 100 itself is drawn
    // The share above 50 should be near one half. With 2000 draws the accepted band runs from 667
    // to 1332, wide enough for ordinary scatter but not for a badly skewed source.
    EXPECT_GT(above50, draws / 3);
    EXPECT_LT(above50, draws * 2 / 3);
}

TEST(AIConditionTest, RaysStartWhereTheirParametersPutThem) {
    FakeAIRobot robot;
    // Three different coordinates make it visible in the origins below which axis each offset was
    // added to.
    robot.pos = {1, 2, 3};
    AIProgramInterpreter ai(robot);
    // The answers do not matter here; the calls are made for the rays they leave in the robot's
    // list, in this order.
    ai.checkCondition(*cond(C::RAY_HIT_AHEAD, {7, 2, 5}), *robot.functions[0]);
    ai.checkCondition(*cond(C::GROUND_AHEAD_DISTANCE, {1, 4}), *robot.functions[0]);
    // Stops the test if a ray is missing, since the lines below index into the list.
    ASSERT_EQ(robot.rays.size(), 2u);
    // The parameters {7, 2, 5} are length, sideways offset and height. From (1, 2, 3) that gives
    // (1 + 2, 2 + 5, 3), which is (3, 7, 3).
    EXPECT_EQ(robot.rays[0].origin, Vector3(3, 7, 3));
    EXPECT_EQ(robot.rays[0].dir, robot.forward);
    EXPECT_EQ(robot.rays[0].length, 7.0f);
    // The second parameter, 4, moves the start ahead along z from 3 to 7. The first one, 1, is
    // only the limit to compare with and does not shape the ray.
    EXPECT_EQ(robot.rays[1].origin, Vector3(1, 2, 7));
    EXPECT_EQ(robot.rays[1].dir, Vector3::down());
    // The ray down has a fixed length, which is longer than the limit of 999 used in the table's
    // case without ground.
    EXPECT_EQ(robot.rays[1].length, 1000.0f);
}

} // namespace
} // namespace kx
