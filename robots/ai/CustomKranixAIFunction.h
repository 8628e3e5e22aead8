#pragma once

#include "robots/ai/CustomKranixAIState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// One of a robot's five AI functions: a state machine of ten states. The current state and the
// time it was entered are live values only; robot files do not carry them.
class CustomKranixAIFunction {
public:
    static constexpr int stateCount = 10;

    // Ten new empty states, in state 0.
    CustomKranixAIFunction();

    // State 0, entered now.
    void init();
    // Negative states become 0; the entry time only restarts when the state changes.
    void setState(int32_t newState);
    // Null when the state index lies outside the states (a file with fewer states).
    std::shared_ptr<CustomKranixAIState> getCurrentState() const;
    float TimeEnteredState() const { return timeEnteredState; }
    int32_t getState() const { return state; }

    std::optional<std::string> description;
    std::vector<std::shared_ptr<CustomKranixAIState>> states;

    static const RecordClass<CustomKranixAIFunction>& recordClass();

private:
    int32_t state = 0;
    float timeEnteredState = 0.0f; // time since the scene was loaded
};

} // namespace kx
