/*
 * Edits one string through setters and typed characters, with a single static focus handle shared
 * by all fields. select() takes the focus, typeText() works only while it is held, and
 * deactivate() gives it up with onEndEdit. The label is updated before onValueChanged fires.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace kx {

InputField::InputField(const InputField& other)
    : Component(other), onValueChanged(other.onValueChanged), onEndEdit(other.onEndEdit), text_(other.text_),
      textComponent_(other.textComponent_), characterLimit_(other.characterLimit_),
      contentType_(other.contentType_), interactable_(other.interactable_) {}

Text* InputField::textComponent() const {
    return textComponent_.get();
}

InputField* InputField::focused() {
    InputField* f = focused_.get();
    // An inactive or dying field counts as unfocused even while the handle still names it.
    return f && !f->isPendingDestroy() && f->isActiveAndEnabled() ? f : nullptr;
}

void InputField::clearFocus() {
    focused_.reset();
}

bool InputField::isFocused() const {
    return focused() == this;
}

void InputField::set(std::string text, bool notify) {
    // Cut before the comparison: with a limit of 3, setting "abcd" over "abc" is no change and
    // fires nothing.
    if (characterLimit_ > 0 && text.size() > static_cast<size_t>(characterLimit_))
        text.resize(static_cast<size_t>(characterLimit_));
    if (text == text_)
        return;
    text_ = std::move(text);
    showText();
    if (notify)
        onValueChanged.invoke(text_);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    setTextWithoutNotify(text_);
}

void InputField::setInteractable(bool on) {
    interactable_ = on;
    if (!on && isFocused())
        deactivate();
}

void InputField::setTextComponent(Text* text) {
    textComponent_ = Handle<Text>(text);
    showText();
}

void InputField::showText() {
    if (Text* t = textComponent_.get())
        t->setText(text_);
}

void InputField::select() {
    if (!interactable_ || !isActiveAndEnabled() || isFocused())
        return;
    // The old field's onEndEdit runs before this one takes the focus.
    if (InputField* other = focused())
        other->deactivate();
    focused_ = Handle<InputField>(this);
    EventSystem::current(); // typed text reaches fields through it
}

void InputField::deactivate() {
    if (!isFocused())
        return;
    // Cleared first, so a nested deactivate() from a listener does not fire onEndEdit again.
    focused_.reset();
    onEndEdit.invoke(text_);
}

bool InputField::accepts(char c) const {
    const bool digit = c >= '0' && c <= '9';
    switch (contentType_) {
    case ContentType::Standard:
        return true;
    case ContentType::IntegerNumber:
        return digit || (c == '-' && text_.empty());
    case ContentType::DecimalNumber:
        // text_ already holds the earlier characters of the same batch, so "1.2.3" typed at once
        // gives "1.23".
        return digit || (c == '-' && text_.empty()) || (c == '.' && text_.find('.') == std::string::npos);
    }
    return false;
}

void InputField::typeText(const std::string& typed) {
    if (!isFocused())
        return;
    // Compared at the end to send one event per batch; a letter followed by a backspace fires
    // none.
    const std::string before = text_;
    bool ended = false;
    for (char c : typed) {
        if (c == '\n' || c == '\r') {
            ended = true;
            break;
        }
        if (c == '\b') {
            if (!text_.empty())
                text_.pop_back();
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 || !accepts(c))
            continue;
        // Skips instead of stopping, so a later backspace or return in the batch still works.
        if (characterLimit_ > 0 && text_.size() >= static_cast<size_t>(characterLimit_))
            continue;
        text_ += c;
    }
    if (text_ != before) {
        showText();
        onValueChanged.invoke(text_);
    }
    // Comes after onValueChanged, so onEndEdit is the last event and carries the final text.
    if (ended)
        deactivate();
}

void InputField::onPointerDown(const PointerEventData& data) {
    if (data.button == 0)
        select();
}

void InputField::onDisable() {
    // Tests the handle itself, since focused() ignores fields that are not active and enabled.
    if (focused_.get() == this)
        focused_.reset();
}

} // namespace kx
