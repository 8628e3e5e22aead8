/*
 * Runs one numbered action of an AI program on a robot. executeAIAction() finds the row for the
 * action's type, checks its parameters and calls the row's function. Some functions act on the
 * robot at once; others leave a move request or force in its AIWorkingFields. Wandering also keeps
 * its state, timer and target there, so it carries on from one call to the next.
 */
#include "robots/ai/AIActionTable.h"

#include "robots/ai/AIActionType.h"
#include "robots/ai/AIParams.h"

#include "foundation/core/Utils.h"

#include <array>
#include <cstdint>

namespace kx {
namespace {

using Scope = AIActionScope;
using Action = CustomKranixAIAction;

constexpr float groundRayLength = 1000.0f;
constexpr float degreesPerRadian = 57.2958f;
// Multiplied by the robot's total mass, so the torque grows in proportion to its weight.
constexpr float turnTorquePerMass = 10.0f;

// The wander machine: wait, pick a point, walk to it.
constexpr int32_t wanderPicking = 0;
constexpr int32_t wanderWaiting = 1;
constexpr int32_t wanderWalking = 2;
constexpr float wanderArrivedDistance = 0.6f;
constexpr float wanderGiveUpSeconds = 30.0f;
constexpr float wanderWarpAhead = 3.0f;

// The postures of SET_BALANCING_STATE and the axes of ADD_AI_FORCE, as programs number them.
constexpr int32_t postureUpright = 0;
constexpr int32_t postureBelly = 1;
constexpr int32_t postureBack = 2;
constexpr int32_t axisForwards = 0;
constexpr int32_t axisUpwards = 1;
constexpr int32_t axisRight = 2;

// Only records the request. A second one replaces the destination and mode of the first.
void requestMove(AIRobot& robot, const Vector3& destination, bool pathFinding) {
    AIWorkingFields& fields = robot.aiFields();
    fields.performMove = true;
    fields.moveDestination = destination;
    fields.movePathFinding = pathFinding;
}

// The ground point straight below from, or from itself when nothing lies below.
Vector3 groundBelow(AIRobot& robot, const Vector3& from) {
    const auto hit = robot.castCanStandOn(from, Vector3::down(), groundRayLength);
    return hit ? hit->point : from;
}

void goToState(const Scope& s, const Action& a) {
    // Programs number states from 1 while setState() gets an index from 0, so 1 becomes 0. Numbers
    // outside the range change nothing.
    const int32_t state = a.intParams[0];
    if (state >= 1 && state <= CustomKranixAIFunction::stateCount)
        s.function.setState(state - 1, s.robot.timeSinceLevelLoad());
}

void runMotion(const Scope& s, const Action& a) {
    if (isAIMotion(a.intParams[0]))
        s.robot.runMotion(a.intParams[0]);
}

void transform(const Scope& s, const Action& a) {
    const int slot = a.intParams[0];
    // The slot is checked first, so an invalid number never reaches canTransform().
    if (isAISlot(slot) && s.robot.canTransform(slot))
        s.robot.transform(slot);
}

void detransform(const Scope& s, const Action& a) {
    const int slot = a.intParams[0];
    if (isAISlot(slot) && s.robot.canDetransform(slot))
        s.robot.detransform(slot);
}

void setBalancing(const Scope& s, const Action& a) {
    // Any number other than 0 or 1 leaves balancing as it is.
    if (a.intParams[0] == 0 || a.intParams[0] == 1)
        s.robot.setDoBalancing(a.intParams[0] == 1);
}

void setBalancingState(const Scope& s, const Action& a) {
    switch (a.intParams[0]) {
    case postureUpright:
        s.robot.setUprightBalancingState();
        break;
    case postureBelly:
        s.robot.setBellyBalancingState();
        break;
    case postureBack:
        s.robot.setBackBalancingState();
        break;
    // An unknown posture keeps the current one.
    default:
        break;
    }
}

void fireWeaponGroup(const Scope& s, const Action& a) {
    // The target is whatever the working fields hold at this moment; this action does not choose
    // one.
    if (isAISlot(a.intParams[0]))
        s.robot.fireWeaponGroup(a.intParams[0], s.robot.aiFields().aiHitTarget);
}

// Shared by the direct and path-finding actions. With no visible living enemy no request is made,
// and one recorded earlier stays in place.
void moveToEnemyWith(const Scope& s, bool pathFinding) {
    if (const auto enemy = s.robot.closestVisibleAliveEnemy())
        requestMove(s.robot, enemy->pointCanStandOn, pathFinding);
}

void moveToEnemy(const Scope& s, const Action&) {
    moveToEnemyWith(s, false);
}

void moveToEnemyPathFinding(const Scope& s, const Action&) {
    moveToEnemyWith(s, true);
}

void moveAwayFromEnemy(const Scope& s, const Action&) {
    const auto enemy = s.robot.closestVisibleAliveEnemy();
    if (!enemy)
        return;
    const Vector3 own = s.robot.position();
    // Mirrors the enemy's position through the robot: from (10, 0, 0) with an enemy at (7, 0, 4),
    // the goal is (13, 0, -4), as far away on the opposite side.
    const Vector3 away = own + (own - enemy->position);
    // The ray starts at the robot's own height, so an enemy above or below does not tilt the goal.
    requestMove(s.robot, groundBelow(s.robot, {away.x, own.y, away.z}), false);
}

float yawDegreesPerSecond(const AIRobot& robot) {
    return robot.yawRate() * degreesPerRadian;
}

void turnLeft(const Scope& s, const Action& a) {
    // Left is negative yaw. With a parameter of 90, torque is added at -60 degrees per second but
    // no longer at -90, so the parameter limits the speed rather than the angle.
    if (yawDegreesPerSecond(s.robot) > -static_cast<float>(a.intParams[0]))
        s.robot.addTorque({0.0f, s.robot.totalMass() * -turnTorquePerMass, 0.0f});
}

void turnRight(const Scope& s, const Action& a) {
    // The same limit with the sign reversed, for turning right.
    if (yawDegreesPerSecond(s.robot) < static_cast<float>(a.intParams[0]))
        s.robot.addTorque({0.0f, s.robot.totalMass() * turnTorquePerMass, 0.0f});
}

void moveToPoint(const Scope& s, const Action& a) {
    requestMove(s.robot, {a.floatParams[0], a.floatParams[1], a.floatParams[2]}, true);
}

void returnToStart(const Scope& s, const Action&) {
    requestMove(s.robot, s.robot.initPosition(), true);
}

void addAIForce(const Scope& s, const Action& a) {
    AIWorkingFields& fields = s.robot.aiFields();
    // Amounts add to what the field already holds: two actions of 5 on one axis raise it by 10.
    const auto amount = static_cast<float>(a.intParams[1]);
    switch (a.intParams[0]) {
    case axisForwards:
        fields.AIForwardsForce += amount;
        break;
    case axisUpwards:
        fields.AIUpwardsForce += amount;
        break;
    case axisRight:
        fields.AIRightForce += amount;
        break;
    default:
        break;
    }
}

// Draws only the waiting time, between the first two float parameters. The destination is chosen
// once the wait is over.
void wanderPick(AIRobot& robot, const Action& a) {
    AIWorkingFields& fields = robot.aiFields();
    fields.action15TimeInState = robot.randomFloat(a.floatParams[0], a.floatParams[1]);
    fields.action15State = wanderWaiting;
}

void wanderWait(AIRobot& robot, const Action& a) {
    AIWorkingFields& fields = robot.aiFields();
    // The timer counts down while waiting and up while walking.
    fields.action15TimeInState -= robot.deltaTime();
    if (fields.action15TimeInState >= 0.0f)
        return;
    // The walk measures its own duration from zero, so the negative remainder of the wait must not
    // carry over.
    fields.action15TimeInState = 0.0f;
    // The yaw is set before the forward direction is read below, so the walk follows the new
    // heading.
    robot.setPatrolDirYaw(robot.randomFloat(0.0f, 360.0f));
    // The last two float parameters bound the distance.
    const float distance = robot.randomFloat(a.floatParams[2], a.floatParams[3]);
    const Vector3 target = robot.patrolDirPosition() + Utils::convToHoz(robot.patrolDirForward()) * distance;
    // Stored once, so the walk keeps one target instead of drawing a new one on each call.
    fields.action15TargetPos = groundBelow(robot, target);
    fields.action15State = wanderWalking;
}

void wanderWalk(AIRobot& robot, const Action& a) {
    AIWorkingFields& fields = robot.aiFields();
    if (isAIMotion(a.intParams[0]))
        robot.runMotion(a.intParams[0]);
    // Requested again on each walking call, including the one that ends the walk.
    requestMove(robot, fields.action15TargetPos, true);
    fields.action15TimeInState += robot.deltaTime();
    const bool arrived =
        Vector3::distance(robot.pointCanStandOn(), fields.action15TargetPos) < wanderArrivedDistance;
    // The time limit ends a walk whose target can't be reached; otherwise the robot would keep
    // trying forever.
    if (arrived || fields.action15TimeInState > wanderGiveUpSeconds) {
        robot.warpNavAgent(robot.pointCanStandOn() + robot.forwardDir() * wanderWarpAhead);
        fields.action15State = wanderPicking;
    }
}

// Runs one stage per call, in the order picking, waiting, walking and back to picking. A stage
// that sets the next state leaves its work to the following call.
void wander(const Scope& s, const Action& a) {
    switch (s.robot.aiFields().action15State) {
    case wanderPicking:
        wanderPick(s.robot, a);
        break;
    case wanderWaiting:
        wanderWait(s.robot, a);
        break;
    case wanderWalking:
        wanderWalk(s.robot, a);
        break;
    default:
        break;
    }
}

// The functions index their parameters without checking, so the counts in a row must cover the
// highest index its function reads. WANDER reads int 0 and floats 0 to 3, hence 1 and 4.
struct ActionRow {
    AIActionType type;
    AIParamCounts params;
    void (*run)(const Scope&, const Action&);
};

using T = AIActionType;

// One row per type, at the index of its number.
constexpr std::array<ActionRow, aiActionTypeCount> rows{{
    {.type = T::GO_TO_STATE, .params = {.ints = 1}, .run = goToState},
    {.type = T::RUN_MOTION, .params = {.ints = 1}, .run = runMotion},
    {.type = T::TRANSFORM, .params = {.ints = 1}, .run = transform},
    {.type = T::DETRANSFORM, .params = {.ints = 1}, .run = detransform},
    {.type = T::SET_BALANCING, .params = {.ints = 1}, .run = setBalancing},
    {.type = T::SET_BALANCING_STATE, .params = {.ints = 1}, .run = setBalancingState},
    {.type = T::FIRE_WEAPON_GROUP, .params = {.ints = 1}, .run = fireWeaponGroup},
    {.type = T::MOVE_TO_ENEMY, .params = {}, .run = moveToEnemy},
    {.type = T::MOVE_AWAY_FROM_ENEMY, .params = {}, .run = moveAwayFromEnemy},
    {.type = T::TURN_LEFT, .params = {.ints = 1}, .run = turnLeft},
    {.type = T::TURN_RIGHT, .params = {.ints = 1}, .run = turnRight},
    {.type = T::MOVE_TO_ENEMY_PATHFINDING, .params = {}, .run = moveToEnemyPathFinding},
    {.type = T::MOVE_TO_POINT, .params = {.floats = 3}, .run = moveToPoint},
    {.type = T::RETURN_TO_START, .params = {}, .run = returnToStart},
    {.type = T::ADD_AI_FORCE, .params = {.ints = 2}, .run = addAIForce},
    {.type = T::WANDER, .params = {.ints = 1, .floats = 4}, .run = wander},
}};

// The lookup uses the type number as the index, so a misplaced row would run the wrong action.
// Checking at compile time turns that into a build error.
constexpr bool rowsInTypeOrder() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].type) != i)
            return false;
    return true;
}
static_assert(rowsInTypeOrder(), "the action rows must sit at their type numbers");

} // namespace

void executeAIAction(const AIActionScope& scope, const CustomKranixAIAction& action) {
    // Tested before the cast below, which would turn a negative type into a huge index.
    if (action.type < 0 || action.type >= aiActionTypeCount)
        return;
    const ActionRow& row = rows[static_cast<std::size_t>(action.type)];
    // An action that fails the parameter check is skipped without any report to the caller.
    if (hasParams(action, row.params))
        row.run(scope, action);
}

} // namespace kx
