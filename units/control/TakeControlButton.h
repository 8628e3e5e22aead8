#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

// On the take-control button: tells the unit selector that a press there is meant for the button,
// not for selecting.
class TakeControlButton : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    bool onTheButton = false;

    bool OnTheButton() const { return onTheButton; }

    void onPointerEnter(const PointerEventData& data) override;
    void onPointerExit(const PointerEventData& data) override;
    void onDisable() override;
};

} // namespace kx
