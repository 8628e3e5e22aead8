#pragma once

#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

class BotComponent;

// A driven wheel. Its damage part joins the robot's parts when the robot sorts its components.
class CustomKranixWheelComponent : public CustomKranixMotionComponent {
public:
    Handle<BotComponent> limbBotComponent;
    float mass = 0.0f;
    float speed1 = 0.0f, speed2 = 0.0f, speed3 = 0.0f, speed4 = 0.0f; // motor speed per action
};

} // namespace kx
