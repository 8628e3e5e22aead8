/*
 * Passes this health component's own handles to the shared switch-off when it dies.
 */
#include "robots/parts/CustomKranixAntiPlasmaShieldBotComponent.h"

#include "robots/parts/CustomKranixAntiPlasmaShield.h"

namespace kx {

void CustomKranixAntiPlasmaShieldBotComponent::killExtraExtra() {
    switchOffAntiPlasmaShield(shitShield, lightAnimator, shield);
}

} // namespace kx
