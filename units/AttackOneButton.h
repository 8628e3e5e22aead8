#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

class ControlMenu;

// The pad's attack 1 button: the flag is up for as long as the finger stays on it.
class AttackOneButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    Handle<ControlMenu> controlMenu;

    void onPointerDown(const PointerEventData& data) override;
    void onPointerUp(const PointerEventData& data) override;
    void onDisable() override;

private:
    void hold(bool on);
};

} // namespace kx
