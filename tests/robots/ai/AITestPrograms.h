/*
 * Builds AI programs in memory for the tests, without a file or an editor. The parts nest: cond
 * and act make the leaves, and addStatement joins them into a statement at the end of a state's
 * list, where order matters because statements run in the order they were added.
 */
#pragma once

#include "robots/ai/AIActionType.h"
#include "robots/ai/AIConditionType.h"
#include "robots/ai/CustomKranixAIFunction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kx::aitest {

inline std::shared_ptr<CustomKranixAICondition> cond(AIConditionType type, std::vector<int32_t> ints = {},
                                                     std::vector<float> floats = {}) {
    auto c = std::make_shared<CustomKranixAICondition>();
    // Stored as a plain integer and not checked, so tests can pass types outside the known ones.
    c->type = static_cast<int32_t>(type);
    c->intParams = std::move(ints);
    c->floatParams = std::move(floats);
    return c;
}

inline std::shared_ptr<CustomKranixAIAction> act(AIActionType type, std::vector<int32_t> ints = {},
                                                 std::vector<float> floats = {}) {
    auto a = std::make_shared<CustomKranixAIAction>();
    a->type = static_cast<int32_t>(type);
    a->intParams = std::move(ints);
    a->floatParams = std::move(floats);
    return a;
}

// "When these conditions hold, do these actions", appended to one state of a function.
inline void addStatement(CustomKranixAIFunction& function, int stateIndex,
                         std::vector<std::shared_ptr<CustomKranixAICondition>> conditions,
                         std::vector<std::shared_ptr<CustomKranixAIAction>> actions) {
    auto s = std::make_shared<CustomKranixAILogicStatement>();
    s->conditions = std::move(conditions);
    s->actions = std::move(actions);
    // The index counts from 0, unlike the parameter of GO_TO_STATE; one past the list throws.
    function.states.at(static_cast<size_t>(stateIndex))->logicStatements.push_back(std::move(s));
}

} // namespace kx::aitest
