/*
 * Keeps the options, the chosen index and the caption label in step. Index changes go through
 * set(), which clamps, ignores an unchanged index and refreshes the label before listeners run;
 * clearOptions() resets the index itself and raises no event.
 */
#include "platform/ui/Dropdown.h"

#include "platform/ui/Text.h"

#include <algorithm>

namespace kx {

Dropdown::Dropdown(const Dropdown& other)
    : Component(other), onValueChanged(other.onValueChanged), options_(other.options_),
      captionText_(other.captionText_), value_(other.value_), interactable_(other.interactable_) {}

Text* Dropdown::captionText() const {
    return captionText_.get();
}

void Dropdown::addOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
    refreshShownValue();
}

int Dropdown::clampIndex(int index) const {
    // With three options, 7 becomes 2 and -4 becomes 0. The empty case is split off because
    // std::clamp needs an upper bound no lower than the lower one.
    return options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::set(int index, bool notify) {
    index = clampIndex(index);
    if (index == value_)
        return;
    value_ = index;
    refreshShownValue();
    if (notify)
        onValueChanged.invoke(value_);
}

std::string Dropdown::shownText() const {
    return options_.empty() ? std::string() : options_[static_cast<size_t>(clampIndex(value_))];
}

void Dropdown::refreshShownValue() {
    if (Text* t = captionText_.get())
        t->setText(shownText());
}

void Dropdown::setCaptionText(Text* text) {
    captionText_ = Handle<Text>(text);
    refreshShownValue();
}

void Dropdown::setInteractable(bool on) {
    interactable_ = on;
    if (!on)
        hide();
}

void Dropdown::show() {
    if (interactable_ && isActiveAndEnabled())
        expanded_ = true;
}

void Dropdown::chooseOption(int index) {
    // Runs before the list closes, so listeners still see it expanded. Choosing the current option
    // closes it without an event.
    setValue(index);
    hide();
}

void Dropdown::onPointerClick(const PointerEventData& data) {
    if (data.button != 0)
        return;
    if (expanded_)
        hide();
    else
        show();
}

} // namespace kx
