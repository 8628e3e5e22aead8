/*
 * Keeps track of which state an AI function is in and when it entered it. init starts at state 0,
 * setState moves on and stamps the time, and getCurrentState returns the matching entry or null.
 */
#include "robots/ai/CustomKranixAIFunction.h"

#include "platform/core/Time.h"

namespace kx {

CustomKranixAIFunction::CustomKranixAIFunction() {
    states.reserve(stateCount);
    for (int i = 0; i < stateCount; ++i)
        states.push_back(std::make_shared<CustomKranixAIState>());
}

void CustomKranixAIFunction::init() {
    init(Time::timeSinceLevelLoad());
}

void CustomKranixAIFunction::init(float now) {
    state = 0;
    timeEnteredState = now;
}

void CustomKranixAIFunction::setState(int32_t newState) {
    setState(newState, Time::timeSinceLevelLoad());
}

void CustomKranixAIFunction::setState(int32_t newState, float now) {
    if (newState < 0)
        newState = 0;
    // Staying in the same state keeps the old time: in state 2 since 10, setState(2, 15) leaves
    // 10, while setState(-1, 15) enters state 0 at 15.
    if (newState >= stateCount || newState == state)
        return;
    state = newState;
    timeEnteredState = now;
}

std::shared_ptr<CustomKranixAIState> CustomKranixAIFunction::getCurrentState() const {
    if (state < 0 || static_cast<size_t>(state) >= states.size())
        return nullptr;
    return states[static_cast<size_t>(state)];
}

const RecordClass<CustomKranixAIFunction>& CustomKranixAIFunction::recordClass() {
    static const auto cls = RecordClass<CustomKranixAIFunction>("CustomKranixAIFunction")
                                .field("description", &CustomKranixAIFunction::description)
                                .field("states", &CustomKranixAIFunction::states);
    return cls;
}

} // namespace kx
