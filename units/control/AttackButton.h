#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

class ControlMenu;

// A pad attack button: its weapon slot's flag is up for as long as the finger stays on it.
class AttackButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    Handle<ControlMenu> controlMenu;

    void onPointerDown(const PointerEventData& data) override;
    void onPointerUp(const PointerEventData& data) override;
    void onDisable() override;

protected:
    explicit AttackButton(int slot) : slot_(slot) {}

private:
    void hold(bool on);
    int slot_; // 1 or 2
};

} // namespace kx
