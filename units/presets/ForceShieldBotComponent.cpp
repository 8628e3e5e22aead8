/*
 * Reports each hit to the owning unit, without the amount of damage.
 */
#include "units/presets/ForceShieldBotComponent.h"

#include "units/core/Bot.h"

namespace kx {

void ForceShieldBotComponent::doDamageExtra(float) {
    if (Bot* owner = bot.get())
        owner->processForceFieldDamage(*this);
}

} // namespace kx
