/*
 * Switches the label as the pointer enters and leaves.
 */
#include "foundation/ui/ShowLabelOnHoover.h"

#include "foundation/ui/PanelButton.h"

namespace kx {

void ShowLabelOnHoover::onEnable() {
    // Clears a label left shown if the element was switched off while the pointer was over it.
    PanelButton::setTargetActive(label, false);
}

void ShowLabelOnHoover::onPointerEnter(const PointerEventData&) {
    PanelButton::setTargetActive(label, true);
}

void ShowLabelOnHoover::onPointerExit(const PointerEventData&) {
    PanelButton::setTargetActive(label, false);
}

} // namespace kx
