/*
 * Writes translated texts into labels: each class composes its string from TextRepo look-ups and
 * hands it to show, which finds the label and sets it. The classes differ in how they join the
 * parts and in whether they run at each enabling or once at start.
 */
#include "foundation/text/LabelText.h"

#include "foundation/text/TextRepo.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <utility>

namespace kx {

void LocalisedLabel::show(std::string text) {
    // Tried again on each call until a Text is found.
    if (!textField)
        textField = getComponent<Text>();
    if (!textField) {
        Log::warning("label \"{}\" has no text to write into", name());
        return;
    }
    textField->setText(std::move(text));
}

void LabelText::onEnable() {
    show(TextRepo::getTextTranslation(index));
}

void LabelText2::start() {
    show(TextRepo::getTextTranslation(index));
}

void LabelText3::onEnable() {
    show(TextRepo::getTextTranslation(index) + suffix);
}

void LabelText4::onEnable() {
    show(TextRepo::getTextTranslation(index1) + " " + TextRepo::getTextTranslation(index2));
}

void LabelText5::onEnable() {
    show(TextRepo::getTextTranslation(index1) + " " + TextRepo::getTextTranslation(index2) + suffix);
}

void LabelText6::onEnable() {
    show(prefix + TextRepo::getTextTranslation(index));
}

} // namespace kx
