#pragma once

#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

class BotComponent;

// Base of the jointed limbs (legs, punchers). Its damage part joins the robot's parts when the
// robot sorts its components.
class CustomKranixLimbComponent : public CustomKranixMotionComponent {
public:
    Handle<BotComponent> limbBotComponent;
};

} // namespace kx
