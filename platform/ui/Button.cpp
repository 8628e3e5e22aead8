/*
 * Tracks hover and press state from pointer events and turns a completed click into onClick.
 * Pointer clicks and calls from code meet in click(), which makes the interactable and active
 * checks, while onDown fires straight from the press.
 */
#include "platform/ui/Button.h"

namespace kx {

// Highlight and press state are left out, so a copy made mid-press starts idle.
Button::Button(const Button& other)
    : Component(other), onClick(other.onClick), onDown(other.onDown), interactable_(other.interactable_) {}

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on)
        pressed_ = false;
}

void Button::click() {
    if (interactable_ && isActiveAndEnabled())
        onClick.invoke();
}

void Button::onPointerEnter(const PointerEventData&) {
    highlighted_ = true;
}

void Button::onPointerExit(const PointerEventData&) {
    highlighted_ = false;
}

void Button::onPointerDown(const PointerEventData& data) {
    if (!interactable_ || data.button != 0)
        return;
    pressed_ = true;
    onDown.invoke();
}

void Button::onPointerUp(const PointerEventData&) {
    pressed_ = false;
}

void Button::onPointerClick(const PointerEventData& data) {
    if (data.button == 0)
        click();
}

void Button::onDisable() {
    highlighted_ = false;
    pressed_ = false;
}

} // namespace kx
