/*
 * One final pointer handler plays the sound and then calls the subclass's press(), which changes
 * its panels through setTargetActive.
 */
#include "foundation/ui/PanelButton.h"

namespace kx {

void PanelButton::onPointerDown(const PointerEventData&) {
    playClick(buttonPing);
    press();
}

void PanelButton::playClick(const Handle<AudioSource>& ping) {
    if (AudioSource* source = ping.get())
        source->play();
}

void PanelButton::setTargetActive(const Handle<GameObject>& target, bool active) {
    GameObject::setActive(target, active);
}

void ActivateDeactivateButton::press() {
    if (const GameObject* object = toActivate.get())
        setTargetActive(toActivate, !object->activeSelf());
}

void DeactivateManyButton::press() {
    for (const Handle<GameObject>& target : toDeactivates)
        setTargetActive(target, false);
}

void FlipBlocksButton::press() {
    // Read before either call changes it, so the panels end up opposite even if both began shown:
    // flip1 hides and flip2 shows. An unset flip1 counts as hidden, so flip2 is hidden.
    const bool firstShown = flip1 && flip1->activeSelf();
    setTargetActive(flip1, !firstShown);
    setTargetActive(flip2, firstShown);
}

void TransitionButton::press() {
    setTargetActive(toDeactivate, false);
    setTargetActive(toActivate, true);
}

void TransitionButton2::press() {
    for (const Handle<GameObject>& target : toActivates)
        setTargetActive(target, true);
    for (const Handle<GameObject>& target : toDeactivates)
        setTargetActive(target, false);
}

} // namespace kx
