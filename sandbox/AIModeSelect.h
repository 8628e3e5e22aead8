#pragma once

#include "units/core/AIMode.h"

namespace kx {

// The unit panel's idle-behaviour choice, and how map unit records store it.
class AIModeSelect {
public:
    // 1 for patrol, 0 for anything else.
    static int convertToInt(AIMode aiMode) { return aiMode == AIMode::PATROL ? 1 : 0; }
    static AIMode convertFromInt(int value) { return value == 1 ? AIMode::PATROL : AIMode::GUARD; }
};

} // namespace kx
