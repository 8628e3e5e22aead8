/*
 * Tracks the enabled toggles and switches the others off when one turns on. Toggles register
 * themselves and report through toggleTurnedOn(); the group answers through their setters, which
 * check this group's allowSwitchOff flag.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

#include <algorithm>

namespace kx {

// The list is not copied, so a copy starts empty.
ToggleGroup::ToggleGroup(const ToggleGroup& other)
    : Component(other), allowSwitchOff_(other.allowSwitchOff_) {}

bool ToggleGroup::anyTogglesOn() const {
    return !activeToggles().empty();
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn())
            out.push_back(t);
    return out;
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    const bool keep = allowSwitchOff_;
    // Without this, Toggle::set() would refuse to switch the last one off.
    allowSwitchOff_ = true;
    for (Toggle* t : activeToggles())
        notify ? t->setIsOn(false) : t->setIsOnWithoutNotify(false);
    allowSwitchOff_ = keep;
}

void ToggleGroup::registerToggle(Toggle& toggle) {
    // Removing it first keeps a toggle listed once, however often it registers.
    unregisterToggle(toggle);
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.get() == &toggle; });
}

void ToggleGroup::toggleTurnedOn(Toggle& toggle, bool notify) {
    const bool keep = allowSwitchOff_;
    allowSwitchOff_ = true; // the others may go off now that this one is on
    for (Toggle* t : activeToggles())
        if (t != &toggle)
            notify ? t->setIsOn(false) : t->setIsOnWithoutNotify(false);
    allowSwitchOff_ = keep;
}

} // namespace kx
