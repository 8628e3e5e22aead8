/*
 * Builds one label from three ids; with ids 5, 0 and 7, two spaces separate the words.
 */
#include "foundation/text/LabelText3Parts.h"

#include "foundation/text/TextRepo.h"

namespace kx {

void LabelText3Parts::onEnable() {
    show(getText(index1) + " " + getText(index2) + " " + getText(index3));
}

std::string LabelText3Parts::getText(int index) {
    // Id 0 skips the table, so an unused part logs no miss.
    return index == 0 ? std::string() : TextRepo::getTextTranslation(index);
}

} // namespace kx
