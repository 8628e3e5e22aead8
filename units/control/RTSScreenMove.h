#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

namespace kx {

// A pointer zone (a screen edge, say) that fires set when the pointer enters it and unset when it
// leaves; the scene wires the actions.
class RTSScreenMove : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    UiAction<> set;
    UiAction<> unset;

    void onPointerEnter(const PointerEventData& data) override;
    void onPointerExit(const PointerEventData& data) override;
};

} // namespace kx
