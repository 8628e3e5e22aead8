/*
 * Hands each damage event to the owning bot's force field handling, ignoring the amount.
 */
#include "units/ForceShieldBotComponent.h"

#include "units/Bot.h"

namespace kx {

void ForceShieldBotComponent::doDamageExtra(float) {
    if (Bot* owner = bot.get())
        owner->processForceFieldDamage(*this);
}

} // namespace kx
