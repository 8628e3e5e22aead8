#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

// Hover look of a button drawn by its own animator: "Highlighted" while the pointer is over it,
// "Normal" once it leaves.
class ButtonAnimationSimple : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    Handle<Animator> buttonAnimator; // taken from its own object when it starts

    void start() override { buttonAnimator = Handle<Animator>(getComponent<Animator>()); }
    void onPointerEnter(const PointerEventData& data) override;
    void onPointerExit(const PointerEventData& data) override;

protected:
    void trigger(const char* name) const;
};

// The same, and "Pressed" at the press.
class ButtonAnimationSimpleWithClick final : public ButtonAnimationSimple, public PointerDownHandler {
public:
    void onPointerDown(const PointerEventData&) override { trigger("Pressed"); }
};

} // namespace kx
