/*
 * Holds an on/off state and keeps its group and checkmark in step with it. Clicks and the public
 * setters go through set(), which asks the group whether switching off is allowed and tells it
 * when this toggle turns on. Enabling and disabling register and unregister the toggle.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace kx {

// The copy holds the group's handle but is not in its list until onEnable() or setGroup()
// registers it.
Toggle::Toggle(const Toggle& other)
    : Component(other), onValueChanged(other.onValueChanged), group_(other.group_),
      checkmark_(other.checkmark_), isOn_(other.isOn_), interactable_(other.interactable_) {}

ToggleGroup* Toggle::group() const {
    return group_.get();
}

Graphic* Toggle::checkmark() const {
    return checkmark_.get();
}

// While either side is inactive the group has no say, and the toggle switches freely.
ToggleGroup* Toggle::liveGroup() const {
    ToggleGroup* g = group_.get();
    return g && g->isActiveAndEnabled() && isActiveAndEnabled() ? g : nullptr;
}

void Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get())
        old->unregisterToggle(*this);
    group_ = Handle<ToggleGroup>(group);
    if (group && isActiveAndEnabled()) {
        group->registerToggle(*this);
        if (isOn_)
            group->toggleTurnedOn(*this, true);
    }
}

void Toggle::setCheckmark(Graphic* graphic) {
    checkmark_ = Handle<Graphic>(graphic);
    showCheckmark();
}

void Toggle::showCheckmark() {
    if (Graphic* g = checkmark_.get())
        g->setEnabled(isOn_);
}

void Toggle::set(bool on, bool notify) {
    if (on == isOn_)
        return;
    ToggleGroup* g = liveGroup();
    if (!on && g && !g->allowSwitchOff())
        return;
    // Set before the group is told, so listeners of the toggles it switches off already see this
    // one on.
    isOn_ = on;
    showCheckmark();
    if (on && g)
        g->toggleTurnedOn(*this, notify);
    if (notify)
        onValueChanged.invoke(isOn_);
}

void Toggle::onPointerClick(const PointerEventData& data) {
    if (interactable_ && data.button == 0)
        setIsOn(!isOn_);
}

void Toggle::onEnable() {
    if (ToggleGroup* g = group_.get())
        g->registerToggle(*this);
    showCheckmark();
}

void Toggle::onDisable() {
    if (ToggleGroup* g = group_.get())
        g->unregisterToggle(*this);
}

} // namespace kx
