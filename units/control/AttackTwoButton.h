#pragma once

#include "units/control/AttackButton.h"

namespace kx {

// The pad's attack 2 button (weapon slot 2).
class AttackTwoButton : public AttackButton {
public:
    AttackTwoButton() : AttackButton(2) {}
};

} // namespace kx
