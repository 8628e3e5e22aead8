#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

// A tooltip label shown only while the pointer is over this element.
class ShowLabelOnHoover : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    Handle<GameObject> label;

    void onEnable() override;
    void onPointerEnter(const PointerEventData& data) override;
    void onPointerExit(const PointerEventData& data) override;
};

} // namespace kx
