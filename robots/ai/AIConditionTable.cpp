/*
 * Decides whether one AI condition holds for a robot at this moment. evaluateAICondition uses the
 * record's type number as an index into a constant table, checks that the record holds the
 * parameters the row asks for, and calls the row's test. Tests that go through compares take the
 * selector from integer 0 and the threshold from integer 1 or a float. Tests that take a slot or
 * motion number check its range themselves. The two unit counts share the scope's scratch vector
 * and clear it before use.
 */
#include "robots/ai/AIConditionTable.h"

#include "robots/ai/AIConditionType.h"
#include "robots/ai/AIParams.h"

#include "foundation/core/Utils.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kx {
namespace {

using Scope = AIConditionScope;
using Condition = CustomKranixAICondition;

// The comparison selector: 0 asks for less than the threshold, 1 for greater, anything else fails.
constexpr int32_t cmpLess = 0;
constexpr int32_t cmpGreater = 1;
// Used as the distance when the ray down hits nothing, so missing ground counts as a drop of 1000
// and exceeds any smaller threshold.
constexpr float noGroundDistance = 1000.0f;
constexpr float groundRayLength = 1000.0f;

// Both comparisons are strict: against a threshold of 5, a measured 5 fails as less and as
// greater, while 4.5 passes as less.
template <class T>
bool compares(int32_t cmp, T measured, T threshold) {
    if (cmp == cmpLess)
        return measured < threshold;
    if (cmp == cmpGreater)
        return measured > threshold;
    return false;
}

float intAt(const Condition& c, std::size_t i) {
    return static_cast<float>(c.intParams[i]);
}

// Compares a measured value with the threshold at integer entry 1, as selector entry 0 says.
bool comparesWithInt(const Condition& c, float measured) {
    return compares(c.intParams[0], measured, intAt(c, 1));
}

// The seconds of the timed conditions: the float when one is stored, else integer entry 1.
std::optional<float> seconds(const Condition& c) {
    // A stored float wins over a second integer: floats {2.5} with integers {1, 4} give 2.5, and
    // without the float the limit is 4.
    if (!c.floatParams.empty())
        return c.floatParams[0];
    if (c.intParams.size() >= 2)
        return intAt(c, 1);
    return std::nullopt;
}

bool comparesElapsed(const Condition& c, float elapsed) {
    const std::optional<float> limit = seconds(c);
    return limit && compares(c.intParams[0], elapsed, *limit);
}

// Units whose squared distance from centre lies below radius x radius, the square taken in
// integers (wide enough not to wrap).
int countWithin(const std::vector<Vector3>& positions, const Vector3& centre, int32_t radius) {
    // Widened before multiplying, since a radius of 50000 squares to 2500000000, beyond int32_t. A
    // negative radius acts like its positive value, and radius 0 counts nobody because the test
    // below is strict.
    const auto radiusSq = static_cast<float>(static_cast<int64_t>(radius) * radius);
    int count = 0;
    for (const Vector3& p : positions)
        if ((p - centre).sqrMagnitude() < radiusSq)
            ++count;
    return count;
}

bool comparesCount(const Condition& c, int count) {
    return compares(c.intParams[0], count, c.intParams[1]);
}

// Stops at the first weapon that passes. A slot without weapons gives false, which
// weaponGroupNotGrabbing and weaponGroupOutOfAmmo turn into true. The slot must have passed
// isAISlot before the call.
template <class Test>
bool anyWeapon(const AIRobot& robot, int slot, Test test) {
    for (int i = 0, n = robot.weaponCount(slot); i < n; ++i)
        if (test(robot.weapon(slot, i)))
            return true;
    return false;
}

bool anyGrabbing(const AIRobot& robot, int slot) {
    return anyWeapon(robot, slot, [](const AIWeaponView& w) { return w.grabbing; });
}

bool enemyVisible(const Scope& s, const Condition&) {
    return s.robot.closestVisibleAliveEnemy().has_value();
}

bool noEnemyVisible(const Scope& s, const Condition&) {
    return !s.robot.closestVisibleAliveEnemy().has_value();
}

// False without a visible enemy whichever way it compares, so asking for more than 50 does not
// hold merely because nobody is seen.
bool enemyDistance(const Scope& s, const Condition& c) {
    const auto enemy = s.robot.closestVisibleAliveEnemy();
    return enemy && comparesWithInt(c, Vector3::distance(s.robot.position(), enemy->position));
}

bool enemyHorizontalDistance(const Scope& s, const Condition& c) {
    const auto enemy = s.robot.closestVisibleAliveEnemy();
    return enemy && comparesWithInt(c, Utils::getHozDistance(s.robot.position(), enemy->position));
}

// Integer 2 is the radius; 0 and 1 compare the count. {1, 2, 30} holds when at least three
// positions lie closer than 30. Remembered and dead enemies in the perception's table count as
// well.
bool visibleEnemyCount(const Scope& s, const Condition& c) {
    s.positions.clear();
    s.robot.perceivedEnemyPositions(s.positions);
    return comparesCount(c, countWithin(s.positions, s.robot.position(), c.intParams[2]));
}

bool friendCount(const Scope& s, const Condition& c) {
    s.positions.clear();
    s.robot.teamMatePositions(s.positions);
    return comparesCount(c, countWithin(s.positions, s.robot.position(), c.intParams[2]));
}

bool heightAboveGround(const Scope& s, const Condition& c) {
    return comparesWithInt(c, s.robot.distanceToGround());
}

bool healthPercent(const Scope& s, const Condition& c) {
    return comparesWithInt(c, s.robot.healthRatio() * 100.0f);
}

// Setting a function to the state it is already in keeps its entry time, so that does not restart
// this clock.
bool timeInState(const Scope& s, const Condition& c) {
    return comparesElapsed(c, s.robot.timeSinceLevelLoad() - s.function.TimeEnteredState());
}

bool timeSinceBattleStart(const Scope& s, const Condition& c) {
    return comparesElapsed(c, s.robot.timeSinceLevelLoad() - s.robot.timeBattleStarted());
}

bool enemyInShootingRange(const Scope& s, const Condition&) {
    const auto enemy = s.robot.closestVisibleAliveEnemy();
    const float range = s.robot.shootingRange();
    return enemy && (enemy->position - s.robot.position()).sqrMagnitude() < range * range;
}

bool never(const Scope&, const Condition&) {
    return false;
}

bool canDetransform(const Scope& s, const Condition& c) {
    // The slot check must come first: AIRobot is promised slots 1 to 5, and the short circuit
    // keeps other numbers from reaching it.
    return isAISlot(c.intParams[0]) && s.robot.canDetransform(c.intParams[0]);
}

bool canTransform(const Scope& s, const Condition& c) {
    return isAISlot(c.intParams[0]) && s.robot.canTransform(c.intParams[0]);
}

bool distanceFromStart(const Scope& s, const Condition& c) {
    return comparesWithInt(c, Vector3::distance(s.robot.pointCanStandOn(), s.robot.initPosition()));
}

bool distanceFromPoint(const Scope& s, const Condition& c) {
    const Vector3 point(c.floatParams[0], c.floatParams[1], c.floatParams[2]);
    return comparesWithInt(c, Vector3::distance(s.robot.pointCanStandOn(), point));
}

bool verticalSpeed(const Scope& s, const Condition& c) {
    return compares(c.intParams[0], s.robot.velocity().y, c.floatParams[0]);
}

// The speed is signed, so moving backwards measures negative: selector 0 with a threshold of -2
// holds at -3.
bool forwardSpeed(const Scope& s, const Condition& c) {
    return compares(c.intParams[0], s.robot.localVelocity().z, c.floatParams[0]);
}

bool sidewaysSpeed(const Scope& s, const Condition& c) {
    return compares(c.intParams[0], s.robot.localVelocity().x, c.floatParams[0]);
}

bool weaponGroupGrabbing(const Scope& s, const Condition& c) {
    return isAISlot(c.intParams[0]) && anyGrabbing(s.robot, c.intParams[0]);
}

bool weaponGroupNotGrabbing(const Scope& s, const Condition& c) {
    return !isAISlot(c.intParams[0]) || !anyGrabbing(s.robot, c.intParams[0]);
}

bool weaponGroupOutOfAmmo(const Scope& s, const Condition& c) {
    const int slot = c.intParams[0];
    // A weapon that uses no ammo counts as loaded, so a single one keeps the group from being out.
    // A slot without weapons, or a number outside 1 to 5, counts as out.
    return !isAISlot(slot) ||
           !anyWeapon(s.robot, slot, [](const AIWeaponView& w) { return !w.usesAmmo || w.ammoCount > 0; });
}

bool randomPercent(const Scope& s, const Condition& c) {
    // Both ends of the draw are included, giving 101 outcomes. A parameter of 30 passes on 31 to
    // 100, which is 70 of them; a higher parameter passes less often.
    return s.robot.randomInt(0, 100) > c.intParams[0];
}

bool motionPartsDestroyed(const Scope& s, const Condition& c) {
    return !isAIMotion(c.intParams[0]) || !s.robot.anyMotionPartAlive(c.intParams[0]);
}

// Integer 1 is how far ahead the ray starts and integer 0 the drop to exceed: {5, 3} looks down
// from 3 ahead and holds when the ground is more than 5 below that point, or is not hit.
bool groundAheadDistance(const Scope& s, const Condition& c) {
    const Vector3 origin = s.robot.position() + s.robot.forwardDir() * intAt(c, 1);
    const auto hit = s.robot.castCanStandOn(origin, Vector3::down(), groundRayLength);
    return (hit ? hit->distance : noGroundDistance) > intAt(c, 0);
}

bool rayHitAhead(const Scope& s, const Condition& c) {
    const float length = intAt(c, 0);
    if (length <= 0.0f)
        return false;
    // Integer 1 shifts the start to the robot's right and integer 2 shifts it up the world axis;
    // negative values shift it left or down.
    const Vector3 origin =
        s.robot.position() + s.robot.rightDir() * intAt(c, 1) + Vector3::up() * intAt(c, 2);
    return s.robot.castCanStandOn(origin, s.robot.forwardDir(), length).has_value();
}

bool enemyBeyondWeaponRange(const Scope& s, const Condition& c) {
    const int slot = c.intParams[0];
    const auto enemy = s.robot.closestVisibleAliveEnemy();
    if (!enemy || !isAISlot(slot))
        return false;
    // One weapon out of reach is enough, even when others in the slot reach. Each distance starts
    // at the weapon itself, not at the robot's body.
    return anyWeapon(s.robot, slot, [&](const AIWeaponView& w) {
        return Vector3::distance(w.position, enemy->firstTargetPoint) >
               static_cast<float>(w.effectiveShootingRange);
    });
}

struct ConditionRow {
    AIConditionType type;
    AIParamCounts params;
    bool (*test)(const Scope&, const Condition&);
};

using T = AIConditionType;

// One row per type, at the index of its number. The timed types read their seconds from a float
// or a second integer; they check that themselves.
constexpr std::array<ConditionRow, aiConditionTypeCount> rows{{
    {.type = T::ENEMY_VISIBLE, .params = {}, .test = enemyVisible},
    {.type = T::ENEMY_DISTANCE, .params = {.ints = 2}, .test = enemyDistance},
    {.type = T::VISIBLE_ENEMY_COUNT, .params = {.ints = 3}, .test = visibleEnemyCount},
    {.type = T::FRIEND_COUNT, .params = {.ints = 3}, .test = friendCount},
    {.type = T::HEIGHT_ABOVE_GROUND, .params = {.ints = 2}, .test = heightAboveGround},
    {.type = T::HEALTH_PERCENT, .params = {.ints = 2}, .test = healthPercent},
    {.type = T::TIME_IN_STATE, .params = {.ints = 1}, .test = timeInState},
    {.type = T::ENEMY_IN_SHOOTING_RANGE, .params = {}, .test = enemyInShootingRange},
    {.type = T::NEVER, .params = {}, .test = never},
    {.type = T::CAN_DETRANSFORM, .params = {.ints = 1}, .test = canDetransform},
    {.type = T::CAN_TRANSFORM, .params = {.ints = 1}, .test = canTransform},
    {.type = T::DISTANCE_FROM_START, .params = {.ints = 2}, .test = distanceFromStart},
    {.type = T::DISTANCE_FROM_POINT, .params = {.ints = 2, .floats = 3}, .test = distanceFromPoint},
    {.type = T::VERTICAL_SPEED, .params = {.ints = 1, .floats = 1}, .test = verticalSpeed},
    {.type = T::FORWARD_SPEED, .params = {.ints = 1, .floats = 1}, .test = forwardSpeed},
    {.type = T::SIDEWAYS_SPEED, .params = {.ints = 1, .floats = 1}, .test = sidewaysSpeed},
    {.type = T::WEAPON_GROUP_GRABBING, .params = {.ints = 1}, .test = weaponGroupGrabbing},
    {.type = T::WEAPON_GROUP_OUT_OF_AMMO, .params = {.ints = 1}, .test = weaponGroupOutOfAmmo},
    {.type = T::RANDOM_PERCENT, .params = {.ints = 1}, .test = randomPercent},
    {.type = T::TIME_SINCE_BATTLE_START, .params = {.ints = 1}, .test = timeSinceBattleStart},
    {.type = T::MOTION_PARTS_DESTROYED, .params = {.ints = 1}, .test = motionPartsDestroyed},
    {.type = T::GROUND_AHEAD_DISTANCE, .params = {.ints = 2}, .test = groundAheadDistance},
    {.type = T::RAY_HIT_AHEAD, .params = {.ints = 3}, .test = rayHitAhead},
    {.type = T::WEAPON_GROUP_NOT_GRABBING, .params = {.ints = 1}, .test = weaponGroupNotGrabbing},
    {.type = T::ENEMY_HORIZONTAL_DISTANCE, .params = {.ints = 2}, .test = enemyHorizontalDistance},
    {.type = T::NO_ENEMY_VISIBLE, .params = {}, .test = noEnemyVisible},
    {.type = T::ENEMY_BEYOND_WEAPON_RANGE, .params = {.ints = 1}, .test = enemyBeyondWeaponRange},
}};

// Guards the direct indexing in evaluateAICondition at compile time. A forgotten row fails too,
// because the array fills its last element with type 0 at index 26.
constexpr bool rowsInTypeOrder() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].type) != i)
            return false;
    return true;
}
static_assert(rowsInTypeOrder(), "the condition rows must sit at their type numbers");

} // namespace

bool evaluateAICondition(const AIConditionScope& scope, const CustomKranixAICondition& condition) {
    // The type is a plain stored integer, so both ends are checked before it becomes an index.
    if (condition.type < 0 || condition.type >= aiConditionTypeCount)
        return false;
    const ConditionRow& row = rows[static_cast<std::size_t>(condition.type)];
    // The parameter check must stay on the left: the tests read their required entries without
    // looking at the list sizes.
    return hasParams(condition, row.params) && row.test(scope, condition);
}

} // namespace kx
