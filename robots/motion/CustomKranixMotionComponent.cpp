#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

bool CustomKranixMotionComponent::isActionLinked(int n) const {
    if (n < FIRST_MOTION || n > LAST_MOTION)
        return false;
    return action1 == n || action2 == n || action3 == n || action4 == n;
}

} // namespace kx
