#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

#include <string>
#include <vector>

namespace kx {

class Text;

// A choice among text options. value is the chosen index, kept within the options (0 when there
// are none); the caption label shows the chosen option's text. A click opens or closes the list;
// choosing an item (chooseOption) sets the value and closes it.
class Dropdown : public Component, public PointerClickHandler {
public:
    Dropdown() = default;
    Dropdown(const Dropdown& other);

    const std::vector<std::string>& options() const { return options_; }
    void addOptions(const std::vector<std::string>& options);
    void clearOptions();

    int value() const { return value_; }
    void setValue(int index) { set(index, true); }
    void setValueWithoutNotify(int index) { set(index, false); }
    // The chosen option's text, empty without options.
    std::string shownText() const;
    void refreshShownValue();

    Text* captionText() const;
    void setCaptionText(Text* text);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isExpanded() const { return expanded_; }
    void show();
    void hide() { expanded_ = false; }
    void chooseOption(int index);

    UiAction<int> onValueChanged;

    void onPointerClick(const PointerEventData& data) override;
    void onDisable() override { hide(); }

private:
    void set(int index, bool notify);
    int clampIndex(int index) const;

    std::vector<std::string> options_;
    Handle<Text> captionText_;
    int value_ = 0;
    bool interactable_ = true;
    bool expanded_ = false;
};

} // namespace kx
