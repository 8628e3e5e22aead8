#pragma once

#include "robots/ai/AIRobot.h"
#include "robots/ai/CustomKranixAIAction.h"
#include "robots/ai/CustomKranixAICondition.h"
#include "robots/ai/CustomKranixAIFunction.h"

#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

// Runs a robot's AI program: its five functions, each the statements of its current state.
// Everything the program's records hold comes from a file or the editor, so every parameter is
// checked: a missing parameter makes a condition false and an action do nothing, and slot, motion
// and state numbers outside their ranges change nothing.
class AIProgramInterpreter {
public:
    static constexpr int functionCount = 5;

    explicit AIProgramInterpreter(AIRobot& robot) : robot_(robot) {}

    // The robot's AI tick: aim, motions and weapons, then the player's move order or the functions.
    void AIProcessing();
    // The statements of the function's current state, in order. A state change made here shows
    // from the next tick on.
    void processFunction(CustomKranixAIFunction& function);
    bool checkCondition(const CustomKranixAICondition& condition, const CustomKranixAIFunction& function);
    void executeAction(const CustomKranixAIAction& action, CustomKranixAIFunction& function);

private:
    void runFunctions();

    AIRobot& robot_;
    std::vector<Vector3> positions_; // reused by the unit-counting conditions
};

} // namespace kx
