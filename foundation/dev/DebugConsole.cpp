/*
 * Appends to the label's current text, so the log grows with each call; without a label the text
 * is dropped.
 */
#include "foundation/dev/DebugConsole.h"

namespace kx {

void DebugConsole::Log(const std::string& text) {
    if (Text* label = console.get())
        label->setText(label->text() + "\n" + text);
}

} // namespace kx
