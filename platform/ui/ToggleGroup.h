#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Toggle;

// At most one of its toggles is on; without allowSwitchOff the one that is on cannot be switched
// off (only replaced by another).
class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other);

    bool allowSwitchOff() const { return allowSwitchOff_; }
    void setAllowSwitchOff(bool on) { allowSwitchOff_ = on; }

    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    // Ignores allowSwitchOff.
    void setAllTogglesOff(bool notify = true);

    // Toggle side.
    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    void toggleTurnedOn(Toggle& toggle, bool notify);

private:
    std::vector<Handle<Toggle>> toggles_; // runtime: toggles register when enabled
    bool allowSwitchOff_ = false;
};

} // namespace kx
