#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kx {

// The main menu's gold box: the balance, with the box widened to fit its digits.
class GoldVaultDisplay : public Component {
public:
    Handle<RectTransform> background; // the box, sized to the amount
    // Moved by their transforms' local positions and, for widgets, their rects' anchored positions.
    Handle<Transform> gold;   // the gold icon, left of the amount
    Handle<Transform> button; // the button beside the amount
    Handle<Text> amountText;

    // Five digits and more keep the box of the last shorter amount: no wider look was drawn.
    void setAmount(int amount);
};

} // namespace kx
