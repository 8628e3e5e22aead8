#pragma once

#include "platform/animation/AnimationClip.h"

#include <string>
#include <vector>

namespace kx {

// Leaves a state for another when its trigger is set.
struct AnimatorTransition {
    std::string trigger;
    std::string target;
    float duration = 0.0f; // fraction of the target's length to blend over; 0 switches at once
};

// One state of a layer. Without a clip it is an empty state of the given length (a pause).
struct AnimatorState {
    std::string name;
    AnimationClipRef clip;
    float length = 1.0f; // used only without a clip
    float speed = 1.0f;
    bool loop = false;
    // Taken when a non-looping state reaches its end; empty holds the last pose.
    std::string nextState;
    std::vector<AnimatorTransition> transitions;

    float duration() const { return clip ? clip->length : length; }
};

} // namespace kx
