#pragma once

#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

class BotComponent;

// Base of the jointed limbs (legs, punchers). Its damage part joins the robot's parts when the
// robot sorts its components; its bodies wake when the robot's battle starts.
class CustomKranixLimbComponent : public CustomKranixMotionComponent {
public:
    Handle<BotComponent> limbBotComponent;
    float mass = 0.0f;
    int strength = 0;
    float speed1 = 0.0f, speed2 = 0.0f, speed3 = 0.0f, speed4 = 0.0f;     // animator speed per action
    float offset1 = 0.0f, offset2 = 0.0f, offset3 = 0.0f, offset4 = 0.0f; // animator start per action

    virtual void activateRgBodies() {}
};

} // namespace kx
