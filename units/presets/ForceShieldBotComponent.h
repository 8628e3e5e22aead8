#pragma once

#include "units/core/BotComponent.h"

namespace kx {

// A force field around a unit: every hit it takes is passed on to its unit, which may react.
class ForceShieldBotComponent : public BotComponent {
public:
    void killExtra() override {}
    void doDamageExtra(float damage) override;
};

} // namespace kx
