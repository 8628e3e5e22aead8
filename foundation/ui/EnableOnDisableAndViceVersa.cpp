/*
 * Passes this component's enable and disable events on to the target, inverted; between those
 * events the target is not touched.
 */
#include "foundation/ui/EnableOnDisableAndViceVersa.h"

#include "foundation/ui/PanelButton.h"

namespace kx {

void EnableOnDisableAndViceVersa::onEnable() {
    PanelButton::setTargetActive(target, false);
}

void EnableOnDisableAndViceVersa::onDisable() {
    PanelButton::setTargetActive(target, true);
}

} // namespace kx
