#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

namespace kx {

class Graphic;
class ToggleGroup;

// An on/off switch flipped by a click. In a group, turning one on turns the others off; the
// last one on stays on unless the group allows switching off. The checkmark graphic (optional)
// is enabled while on.
class Toggle : public Component, public PointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    ToggleGroup* group() const;
    void setGroup(ToggleGroup* group);
    Graphic* checkmark() const;
    void setCheckmark(Graphic* graphic);

    UiAction<bool> onValueChanged;

    void onPointerClick(const PointerEventData& data) override;
    void onEnable() override;
    void onDisable() override;

private:
    void set(bool on, bool notify);
    ToggleGroup* liveGroup() const;
    void showCheckmark();

    Handle<ToggleGroup> group_;
    Handle<Graphic> checkmark_;
    bool isOn_ = false;
    bool interactable_ = true;
};

} // namespace kx
