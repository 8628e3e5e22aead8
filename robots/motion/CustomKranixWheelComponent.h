#pragma once

#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

class BotComponent;

// A driven wheel. Its damage part joins the robot's parts when the robot sorts its components.
class CustomKranixWheelComponent : public CustomKranixMotionComponent {
public:
    Handle<BotComponent> limbBotComponent;
};

} // namespace kx
