/*
 * On start, a date not yet in the preferences is stored and the pop-up opens with a single text
 * active.
 */
#include "foundation/menus/UpdatePopUp.h"

#include "foundation/settings/GameSettings.h"
#include "foundation/ui/PanelButton.h"
#include "platform/io/Preferences.h"

namespace kx {

void UpdatePopUp::start() {
    if (Preferences::hasKey(date))
        return;
    // Only the key's presence is tested, so the stored number does not matter.
    Preferences::setInt(date, 0);
    PanelButton::setTargetActive(content, true);
    for (const Handle<GameObject>& text : texts)
        PanelButton::setTargetActive(text, false);
    // With an empty list, index 0 would be out of range.
    if (!texts.empty())
        PanelButton::setTargetActive(texts[textIndex()], true);
}

size_t UpdatePopUp::textIndex() const {
    // Languages count from 1: language 3 gives index 2, while 0 or a number past the list gives
    // index 0.
    const int index = GameSettings::getLanguage() - 1;
    return index >= 0 && static_cast<size_t>(index) < texts.size() ? static_cast<size_t>(index) : 0;
}

} // namespace kx
