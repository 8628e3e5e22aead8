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

    // State 0, entered now (time since the scene was loaded, or the given clock reading).
    void init();
    void init(float now);
    // Negative states become 0 and states past the ten are ignored, so a file or the editor can
    // never point the machine outside its states; the entry time only restarts on a change.
    void setState(int32_t newState);
    void setState(int32_t newState, float now);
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
