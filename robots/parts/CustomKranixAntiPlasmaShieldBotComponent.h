#pragma once

#include "platform/core/Handle.h"
#include "units/core/NoRgBodyBotComponent.h"

namespace kx {

class Animator;

// The anti-plasma shield's health: when it is shot down the shield goes dark while the robot
// fights on.
class CustomKranixAntiPlasmaShieldBotComponent : public NoRgBodyBotComponent {
public:
    // Set in the template; the same objects as the shield part's.
    Handle<GameObject> shitShield;
    Handle<Animator> lightAnimator;
    Handle<GameObject> shield;

    void killExtraExtra() override;
};

} // namespace kx
