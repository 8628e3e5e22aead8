/*
 * Turns the pointer's entry and exit into the two wired actions.
 */
#include "units/control/RTSScreenMove.h"

namespace kx {

void RTSScreenMove::onPointerEnter(const PointerEventData&) {
    set.invoke();
}

void RTSScreenMove::onPointerExit(const PointerEventData&) {
    unset.invoke();
}

} // namespace kx
