#pragma once

#include "platform/animation/AnimatorState.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

// An independent state machine of an animator; later layers apply over earlier ones.
struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState; // empty: the first state
    // Taken from whatever state is current (a button's Normal / Highlighted / Pressed).
    std::vector<AnimatorTransition> anyStateTransitions;

    const AnimatorState* find(std::string_view stateName) const {
        for (const AnimatorState& s : states)
            if (s.name == stateName)
                return &s;
        return nullptr;
    }
    const AnimatorState* initialState() const {
        if (const AnimatorState* s = find(defaultState))
            return s;
        return states.empty() ? nullptr : &states.front();
    }
};

} // namespace kx
