#pragma once

#include "platform/serialization/RecordClass.h"

#include <cstdint>
#include <vector>

namespace kx {

// One thing an AI statement does: its kind and its numbers.
// The robot's interpreter gives each type number its meaning.
class CustomKranixAIAction {
public:
    int32_t type = 0; // an AIActionType value
    std::vector<int32_t> intParams;
    std::vector<float> floatParams;

    static const RecordClass<CustomKranixAIAction>& recordClass();
};

} // namespace kx
