/*
 * Copies the starting health from one shield's health component to another's, leaving it as it was
 * when the other part is no shield or either component is gone.
 */
#include "robots/parts/CustomKranixShieldComponent.h"

#include "units/core/NoRgBodyBotComponent.h"

namespace kx {

void CustomKranixShieldComponent::copyProps(CustomKranixComponent& other) {
    const auto* shield = dynamic_cast<const CustomKranixShieldComponent*>(&other);
    if (shield == nullptr)
        return;
    NoRgBodyBotComponent* mine = noRgBodyBotComponent.get();
    const NoRgBodyBotComponent* theirs = shield->noRgBodyBotComponent.get();
    if (mine != nullptr && theirs != nullptr)
        mine->initialHealth = theirs->initialHealth;
}

} // namespace kx
