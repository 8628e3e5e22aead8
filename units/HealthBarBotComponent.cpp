/*
 * Redraws the bar on every update from the part's current health ratio; a missing part counts as
 * ratio 0.
 */
#include "units/HealthBarBotComponent.h"

#include "platform/core/Transform.h"
#include "units/BotComponent.h"
#include "units/HealthBar.h"

namespace kx {

void HealthBarBotComponent::update() {
    BotComponent* part = component.get();
    HealthBar::showRatio(*this, blue.get(), black.get(), part ? part->getHealthRatio() : 0.0f);
}

} // namespace kx
