/*
 * Each pointer event becomes one animator trigger, sent through trigger().
 */
#include "foundation/ui/ButtonAnimationSimple.h"

namespace kx {

void ButtonAnimationSimple::onPointerEnter(const PointerEventData&) {
    trigger("Highlighted");
}

void ButtonAnimationSimple::onPointerExit(const PointerEventData&) {
    trigger("Normal");
}

void ButtonAnimationSimple::trigger(const char* name) const {
    // With no animator in the handle, the event does nothing.
    if (Animator* animator = buttonAnimator.get())
        animator->setTrigger(name);
}

} // namespace kx
