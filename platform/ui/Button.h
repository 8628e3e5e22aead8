#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

namespace kx {

// A pressable widget. It takes the hits of a graphic on its object or below it. onClick fires on
// a full click (press and release over the button); onDown fires at the press, for the game's
// buttons that act at once. Neither fires while not interactable.
class Button : public Component,
               public PointerEnterHandler,
               public PointerExitHandler,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    Button() = default;
    Button(const Button& other);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isHighlighted() const { return highlighted_; }
    bool isPressed() const { return pressed_; }

    // Presses it from code, as a full click would.
    void click();

    UiAction<> onClick;
    UiAction<> onDown;

    void onPointerEnter(const PointerEventData& data) override;
    void onPointerExit(const PointerEventData& data) override;
    void onPointerDown(const PointerEventData& data) override;
    void onPointerUp(const PointerEventData& data) override;
    void onPointerClick(const PointerEventData& data) override;
    void onDisable() override;

private:
    bool interactable_ = true;
    bool highlighted_ = false;
    bool pressed_ = false;
};

} // namespace kx
