/*
 * Switches toDeactivate off as soon as the pointer enters, without a click.
 */
#include "foundation/CloseOnHover.h"

#include "foundation/PanelButton.h"

namespace kx {

void CloseOnHover::onPointerEnter(const PointerEventData&) {
    PanelButton::setTargetActive(toDeactivate, false);
}

} // namespace kx
