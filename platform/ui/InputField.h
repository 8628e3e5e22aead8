#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiAction.h"

#include <string>

namespace kx {

class Text;

// A one-line text box. A press on it (or select()) focuses it; typing then appends at the end.
// Only one field has focus at a time, and anyFocused() tells the game to keep its keys off the
// robot. The focus goes away on deactivate() (or Return, or a press elsewhere), which fires
// onEndEdit, and silently when the field is disabled or destroyed or a scene loads.
//
// Characters are bytes: the limit counts bytes and '\b' erases the last one, so keep typed text
// ASCII. Typing filters by content type; setText only applies the limit.
class InputField : public Component, public PointerDownHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    InputField() = default;
    InputField(const InputField& other);

    const std::string& text() const { return text_; }
    void setText(std::string text) { set(std::move(text), true); }
    void setTextWithoutNotify(std::string text) { set(std::move(text), false); }
    // 0 is no limit. Lowering it cuts the current text without notice.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void setContentType(ContentType type) { contentType_ = type; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // The label showing the text (optional).
    Text* textComponent() const;
    void setTextComponent(Text* text);

    bool isFocused() const;
    void select();
    void deactivate();
    // Typed characters, taken only while focused: '\b' erases, '\n' or '\r' ends the edit, other
    // control characters are dropped.
    void typeText(const std::string& typed);

    static bool anyFocused() { return focused() != nullptr; }
    static InputField* focused();
    // Without onEndEdit (scene loads).
    static void clearFocus();

    UiAction<std::string> onValueChanged;
    UiAction<std::string> onEndEdit;

    void onPointerDown(const PointerEventData& data) override;
    void onDisable() override;

private:
    void set(std::string text, bool notify);
    bool accepts(char c) const;
    void showText();

    static inline Handle<InputField> focused_;

    std::string text_;
    Handle<Text> textComponent_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool interactable_ = true;
};

} // namespace kx
