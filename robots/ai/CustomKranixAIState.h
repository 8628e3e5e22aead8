#pragma once

#include "robots/ai/CustomKranixAILogicStatement.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// One state of an AI function's state machine: its statements, tried in order.
class CustomKranixAIState {
public:
    std::optional<std::string> description; // editor text only
    std::vector<std::shared_ptr<CustomKranixAILogicStatement>> logicStatements;

    static const RecordClass<CustomKranixAIState>& recordClass();
};

} // namespace kx
