#include "units/control/AttackButton.h"

#include "units/control/ControlMenu.h"

namespace kx {

void AttackButton::onPointerDown(const PointerEventData&) {
    hold(true);
}

void AttackButton::onPointerUp(const PointerEventData&) {
    hold(false);
}

// Hiding the pad under a held finger must not leave the weapon firing at the next control.
void AttackButton::onDisable() {
    hold(false);
}

void AttackButton::hold(bool on) {
    ControlMenu* menu = controlMenu.get();
    if (menu == nullptr)
        return;
    if (slot_ == 1)
        menu->setAttack1(on);
    else
        menu->setAttack2(on);
}

} // namespace kx
