/*
 * Entering the element hides the target; leaving does not show it again.
 */
#include "foundation/ui/CloseOnHover.h"

#include "foundation/ui/PanelButton.h"

namespace kx {

void CloseOnHover::onPointerEnter(const PointerEventData&) {
    PanelButton::setTargetActive(toDeactivate, false);
}

} // namespace kx
