#pragma once

#include "robots/ai/AIRobot.h"
#include "robots/ai/CustomKranixAICondition.h"
#include "robots/ai/CustomKranixAIFunction.h"

#include "platform/math/Vector3.h"

#include <vector>

namespace kx {

// What one condition is evaluated against.
struct AIConditionScope {
    AIRobot& robot;
    const CustomKranixAIFunction& function; // for TIME_IN_STATE
    std::vector<Vector3>& positions;        // scratch for the unit counts
};

// The meaning of every AIConditionType: false for unknown types and for missing parameters.
bool evaluateAICondition(const AIConditionScope& scope, const CustomKranixAICondition& condition);

} // namespace kx
