#pragma once

#include "robots/ai/CustomKranixAIAction.h"
#include "robots/ai/CustomKranixAICondition.h"

#include <memory>
#include <vector>

namespace kx {

// "When all these conditions hold, do these actions."
class CustomKranixAILogicStatement {
public:
    std::vector<std::shared_ptr<CustomKranixAICondition>> conditions;
    std::vector<std::shared_ptr<CustomKranixAIAction>> actions;

    static const RecordClass<CustomKranixAILogicStatement>& recordClass();
};

} // namespace kx
