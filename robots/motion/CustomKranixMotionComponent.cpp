#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

bool CustomKranixMotionComponent::isActionLinked(int n) const {
    if (n < FIRST_MOTION || n > LAST_MOTION)
        return false;
    return action1 == n || action2 == n || action3 == n || action4 == n;
}

void CustomKranixMotionComponent::resetActionStates() {
    for (bool* state : states())
        *state = false;
}

void CustomKranixMotionComponent::setActionStates(int n) {
    if (n < FIRST_MOTION || n > LAST_MOTION)
        return;
    const auto linked = links();
    const auto on = states();
    for (int i = 0; i < ACTION_COUNT; ++i) {
        if (*linked[i] == n) {
            *on[i] = true;
            return;
        }
    }
}

} // namespace kx
