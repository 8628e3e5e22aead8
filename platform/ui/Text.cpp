/*
 * Removes style tags and breaks a label into lines, from which its size is measured. lines()
 * starts from plainText(), so tags never count towards a width. The line count and the preferred
 * sizes lay the text out again on each call, so avoid reading them repeatedly in a loop.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <sstream>

namespace kx {

namespace {

// Length of a style tag starting at i, or 0 when the text there is no tag we know.
size_t tagLength(const std::string& s, size_t i) {
    const size_t close = s.find('>', i);
    if (close == std::string::npos)
        return 0;
    const std::string tag = s.substr(i + 1, close - i - 1);
    // Names must match exactly, case included; for color= and size= whatever follows the '=' is
    // accepted.
    const bool known = tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color" ||
                       tag == "/size" || tag.rfind("color=", 0) == 0 || tag.rfind("size=", 0) == 0;
    return known ? close - i + 1 : 0;
}

} // namespace

Text::Text(const Text& other)
    : Graphic(other), text_(other.text_), fontSize_(other.fontSize_), richText_(other.richText_),
      wrap_(other.wrap_) {}

std::string Text::stripTags(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // An unknown '<' is copied alone and the scan resumes one character on, so "<<b>"
            // leaves "<".
            if (const size_t n = tagLength(text, i)) {
                i += n;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string Text::plainText() const {
    return richText_ ? stripTags(text_) : text_;
}

std::vector<std::string> Text::lines() const {
    std::vector<std::string> out;
    const std::string plain = plainText();
    // An empty text has no lines, and the back() call further down needs at least one character.
    if (plain.empty())
        return out;
    const float width = rect().width;
    const bool wraps = wrap_ && width > 0.0f && fontSize_ > 0.0f;
    // At font size 14 a character is 7 wide, so a rect 70 wide fits 10.
    const auto fits = [&](size_t chars) { return static_cast<float>(chars) * characterWidth() <= width; };

    std::istringstream paragraphs(plain);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        if (!wraps) {
            out.push_back(paragraph);
            continue;
        }
        // Reading word by word drops leading spaces and turns runs of spaces into one; unwrapped
        // paragraphs keep theirs.
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        bool any = false;
        while (words >> word) {
            any = true;
            if (line.empty())
                line = word;
            else if (fits(line.size() + 1 + word.size()))
                line += ' ' + word;
            else {
                out.push_back(line);
                line = word;
            }
        }
        // Flushes the last line, or an empty one for a blank paragraph.
        out.push_back(any ? line : std::string());
    }
    // getline drops a trailing empty line: "a\n" is two lines.
    if (plain.back() == '\n')
        out.emplace_back();
    return out;
}

float Text::preferredWidth() const {
    size_t widest = 0;
    for (const std::string& line : lines())
        widest = std::max(widest, line.size());
    return static_cast<float>(widest) * characterWidth();
}

} // namespace kx
