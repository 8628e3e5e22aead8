#include "units/AttackOneButton.h"

#include "units/ControlMenu.h"

namespace kx {

void AttackOneButton::onPointerDown(const PointerEventData&) {
    hold(true);
}

void AttackOneButton::onPointerUp(const PointerEventData&) {
    hold(false);
}

// Hiding the pad under a held finger must not leave the weapon firing at the next control.
void AttackOneButton::onDisable() {
    hold(false);
}

void AttackOneButton::hold(bool on) {
    if (ControlMenu* menu = controlMenu.get())
        menu->setAttack1(on);
}

} // namespace kx
