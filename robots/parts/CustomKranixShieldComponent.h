#pragma once

#include "robots/parts/CustomKranixComponent.h"

namespace kx {

class NoRgBodyBotComponent;
class TeamColourSetter;

// The shield part. Its health lives in its own damageable component: hits on the shield's
// colliders reach that component through their BotComponentDamageTaker and spare the robot.
class CustomKranixShieldComponent : public CustomKranixComponent {
public:
    Handle<NoRgBodyBotComponent> noRgBodyBotComponent; // its initialHealth is the shield's health
    Handle<TeamColourSetter> teamColourSetter;

    void startExtra() override {}
    // Takes another shield's health; anything else gives nothing.
    void copyProps(CustomKranixComponent& other) override;
    // A shield stays on its robot when the robot dies.
    void kill() override {}
};

} // namespace kx
