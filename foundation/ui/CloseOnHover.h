#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

// Hides a pop-up as soon as the pointer comes over this element.
class CloseOnHover : public Component, public PointerEnterHandler {
public:
    Handle<GameObject> toDeactivate;

    void onPointerEnter(const PointerEventData& data) override;
};

} // namespace kx
