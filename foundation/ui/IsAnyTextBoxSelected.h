#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandlers.h"

#include <string>

namespace kx {

// Tells the game that the player is typing, so shortcut keys stay quiet meanwhile. Put it on a
// text field: the flag goes up when the field takes the focus (a left click, or focus given from
// code) and down when the edit ends, when the field loses the focus without ending the edit, when
// the field's object is switched off or destroyed, and at every scene load.
class IsAnyTextBoxSelected : public Component, public PointerClickHandler {
public:
    static inline bool isAnyTextBoxSelected = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onPointerClick(const PointerEventData& data) override;

    // For scene controls.
    void OnSelect();
    void OnDeselect();

private:
    void onEndEdit(std::string text);

    Handle<InputField> inputField; // on its own object, found when it starts

    // The component whose field raised the flag, so that only its going away lowers it.
    static inline Handle<IsAnyTextBoxSelected> owner_;
};

} // namespace kx
