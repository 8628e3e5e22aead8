#pragma once

#include "robots/parts/CustomKranixComponent.h"

namespace kx {

// Base of the parts that move the robot or a piece of it. Each of its four actions is linked to
// one of the robot's ten motions or to none.
class CustomKranixMotionComponent : public CustomKranixComponent {
public:
    static constexpr int NO_MOTION = -1; // the menu writes 0 for an empty link, which is none too
    static constexpr int FIRST_MOTION = 1;
    static constexpr int LAST_MOTION = 10;

    int action1 = NO_MOTION;
    int action2 = NO_MOTION;
    int action3 = NO_MOTION;
    int action4 = NO_MOTION;

    // Whether one of the four actions runs with robot motion n (1 to 10); never for other n.
    bool isActionLinked(int n) const;
};

} // namespace kx
