#pragma once

#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

// A jet that pushes the body it sits on while one of its actions runs.
class CustomKranixThrusterComponent : public CustomKranixMotionComponent {
public:
    float thrust1 = 0.0f, thrust2 = 0.0f, thrust3 = 0.0f, thrust4 = 0.0f; // force per action
};

} // namespace kx
