#pragma once

#include "units/control/AttackButton.h"

namespace kx {

// The pad's attack 1 button (weapon slot 1).
class AttackOneButton : public AttackButton {
public:
    AttackOneButton() : AttackButton(1) {}
};

} // namespace kx
