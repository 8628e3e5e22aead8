#pragma once

#include "platform/ui/Graphic.h"

#include <string>
#include <vector>

namespace kx {

// A label. Rich-text tags (<b>, <i>, <color=#rrggbb>, <size=n> and their closing tags) style the
// text and take no room; any other '<' is shown as it is. The layout is deterministic so the game
// can size boxes headless: a character is 0.5 x fontSize wide, a line 1.2 x fontSize tall (the
// base size: <size> does not change the layout), words wrap at the rect's width, "\n" breaks a
// line, and a word wider than the rect overflows on a line of its own. The layout follows the
// text, the font size and the rect at the moment it is read.
class Text : public Graphic {
public:
    Text() = default;
    Text(const Text& other);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    bool richText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }

    // The text without its tags.
    std::string plainText() const;
    std::vector<std::string> lines() const;
    int lineCount() const { return static_cast<int>(lines().size()); }
    float lineHeight() const { return 1.2f * fontSize_; }
    float characterWidth() const { return 0.5f * fontSize_; }
    float preferredHeight() const { return static_cast<float>(lineCount()) * lineHeight(); }
    // The widest line.
    float preferredWidth() const;

    static std::string stripTags(const std::string& text);

private:
    std::string text_;
    float fontSize_ = 14.0f;
    bool richText_ = true;
    bool wrap_ = true;
};

} // namespace kx
