#pragma once

#include "platform/serialization/RecordClass.h"

#include <cstdint>
#include <vector>

namespace kx {

// A test of one AI statement: its kind and the numbers it compares with.
// The robot's interpreter gives each type number its meaning.
class CustomKranixAICondition {
public:
    int32_t type = 0; // an AIConditionType value
    std::vector<int32_t> intParams;
    std::vector<float> floatParams;

    static const RecordClass<CustomKranixAICondition>& recordClass();
};

} // namespace kx
