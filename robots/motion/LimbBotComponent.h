#pragma once

#include "platform/core/Handle.h"
#include "units/core/BotComponent.h"

namespace kx {

class CustomKranixMotionComponent;
class Joint;

// The damageable piece of a limb or a wheel. Its death drops the joint that holds the piece on the
// robot, so the piece comes loose, and stops the motion part it belongs to.
class LimbBotComponent : public BotComponent {
public:
    Handle<Joint> connectingJoint;
    Handle<CustomKranixMotionComponent> motionComponent;

    void killExtra() override;
};

} // namespace kx
