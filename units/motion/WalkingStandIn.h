#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>
#include <vector>

namespace kx {

class Animator;
class Bot;
class Transform;

// Stands in for walking legs: while the legs animator plays a walking state, the unit's main body
// is pushed toward its motion target at that gait's speed; in any other state it is braked. Gone
// with the legs animator, so a dead unit is not pushed.
class WalkingStandIn : public Component {
public:
    // A negative speed walks backwards: away from the target, as far behind as it is ahead.
    struct Gait {
        std::string state;
        float speed = 0.0f;
    };

    // Set in the template.
    Handle<Bot> unit;
    Handle<Animator> legs;
    Handle<Transform> heading; // turned toward the target every step
    std::vector<Gait> gaits;
    float slowDistance = 1.0f; // the push eases off within it
    float forwardForce = 0.0f;
    float sidewaysForce = 0.0f;
    float brakeRate = 0.0f; // per second, on the horizontal speed while standing

    void fixedUpdate() override;

    // The speed of the legs' current state; 0 for a state that does not walk, below 0 backwards.
    float gaitSpeed() const;
};

} // namespace kx
