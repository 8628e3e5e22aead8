#include "units/control/TakeControlButton.h"

namespace kx {

void TakeControlButton::onPointerEnter(const PointerEventData&) {
    onTheButton = true;
}

void TakeControlButton::onPointerExit(const PointerEventData&) {
    onTheButton = false;
}

// A hidden button is under no pointer.
void TakeControlButton::onDisable() {
    onTheButton = false;
}

} // namespace kx
