/*
 * Reuses HealthBar::showRatio for a part; one that is gone reads as 0, which removes the bar.
 */
#include "units/overlays/HealthBarBotComponent.h"

#include "platform/core/Transform.h"
#include "units/core/BotComponent.h"
#include "units/overlays/HealthBar.h"

namespace kx {

void HealthBarBotComponent::update() {
    BotComponent* part = component.get();
    HealthBar::showRatio(*this, blue.get(), black.get(), part ? part->getHealthRatio() : 0.0f);
}

} // namespace kx
