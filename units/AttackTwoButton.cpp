#include "units/AttackTwoButton.h"

#include "units/ControlMenu.h"

namespace kx {

void AttackTwoButton::onPointerDown(const PointerEventData&) {
    hold(true);
}

void AttackTwoButton::onPointerUp(const PointerEventData&) {
    hold(false);
}

// Hiding the pad under a held finger must not leave the weapon firing at the next control.
void AttackTwoButton::onDisable() {
    hold(false);
}

void AttackTwoButton::hold(bool on) {
    if (ControlMenu* menu = controlMenu.get())
        menu->setAttack2(on);
}

} // namespace kx
