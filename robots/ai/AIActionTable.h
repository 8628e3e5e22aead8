#pragma once

#include "robots/ai/AIRobot.h"
#include "robots/ai/CustomKranixAIAction.h"
#include "robots/ai/CustomKranixAIFunction.h"

namespace kx {

// What one action acts on.
struct AIActionScope {
    AIRobot& robot;
    CustomKranixAIFunction& function; // for GO_TO_STATE
};

// The meaning of every AIActionType: nothing for unknown types and for missing parameters.
void executeAIAction(const AIActionScope& scope, const CustomKranixAIAction& action);

} // namespace kx
