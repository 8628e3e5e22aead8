/*
 * Runs one AI tick for a robot. AIProcessing picks the aim point, hands it to motions and weapons,
 * then either follows the player's move order or walks the functions. Each function runs the
 * statements of its current state, passing conditions and actions to their tables. Actions leave
 * their move request in the shared working fields, and it is carried out once after all functions
 * have run.
 */
#include "robots/ai/AIProgramInterpreter.h"

#include "robots/ai/AIActionTable.h"
#include "robots/ai/AIConditionTable.h"

#include "foundation/core/Utils.h"

#include <algorithm>

namespace kx {
namespace {

constexpr float aimAheadDistance = 100.0f;
constexpr float orderArrivedDistance = 0.5f;
constexpr int orderMotion = 1;

} // namespace

void AIProgramInterpreter::AIProcessing() {
    AIWorkingFields& fields = robot_.aiFields();
    const auto enemy = robot_.closestVisibleAliveEnemy();
    fields.aiHitTarget =
        enemy ? enemy->firstTargetPoint : robot_.position() + robot_.forwardDir() * aimAheadDistance;
    robot_.initMotionComponents(fields.aiHitTarget);
    robot_.weaponsAIProcessing(fields.aiHitTarget);

    // Cleared before the move order can return early, so a commanded tick does not keep the forces
    // of the tick before.
    fields.AIUpwardsForce = 0.0f;
    fields.AIRightForce = 0.0f;
    fields.AIForwardsForce = 0.0f;

    if (fields.commandedToMove) {
        robot_.moveCustomKranix(fields.commandedMoveDestination, true);
        robot_.runMotion(orderMotion);
        // Checked after the move call, so the tick that finds the robot closer than 0.5 still
        // belongs to the order; the functions resume on the next one.
        if (Utils::getHozDistance(robot_.position(), fields.commandedMoveDestination) < orderArrivedDistance)
            fields.commandedToMove = false;
        return;
    }
    runFunctions();
}

void AIProgramInterpreter::runFunctions() {
    AIWorkingFields& fields = robot_.aiFields();
    fields.performMove = false;
    auto& functions = robot_.aiFunctions();
    const std::size_t count = std::min<std::size_t>(functions.size(), functionCount);
    for (std::size_t i = 0; i < count; ++i)
        if (functions[i])
            processFunction(*functions[i]);
    // Without a request from any action this tick the robot is stopped, so an action must ask
    // again every tick to keep it moving.
    if (fields.performMove)
        robot_.moveCustomKranix(fields.moveDestination, fields.movePathFinding);
    else
        robot_.stop();
}

void AIProgramInterpreter::processFunction(CustomKranixAIFunction& function) {
    // Held here so that a state change made by an action leaves this walk on the old state.
    const std::shared_ptr<CustomKranixAIState> state = function.getCurrentState();
    if (!state)
        return;
    for (const auto& statement : state->logicStatements) {
        if (!statement)
            continue;
        // A statement without conditions always holds, while a null condition makes it fail.
        // Conditions are tested just before their own actions, so they see what earlier statements
        // changed.
        const bool holds = std::all_of(statement->conditions.begin(), statement->conditions.end(),
                                       [&](const auto& c) { return c && checkCondition(*c, function); });
        if (!holds)
            continue;
        for (const auto& action : statement->actions)
            if (action)
                executeAction(*action, function);
    }
}

bool AIProgramInterpreter::checkCondition(const CustomKranixAICondition& condition,
                                          const CustomKranixAIFunction& function) {
    return evaluateAICondition({.robot = robot_, .function = function, .positions = positions_}, condition);
}

void AIProgramInterpreter::executeAction(const CustomKranixAIAction& action,
                                         CustomKranixAIFunction& function) {
    executeAIAction({.robot = robot_, .function = function}, action);
}

} // namespace kx
