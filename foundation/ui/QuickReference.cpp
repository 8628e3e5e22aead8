/*
 * Restores the saved look at start; after that each switch changes both objects and saves the new
 * value.
 */
#include "foundation/ui/QuickReference.h"

#include "foundation/ui/PanelButton.h"
#include "platform/io/Preferences.h"

namespace kx {

void QuickReference::start() {
    // The first run stores 1, so the read below finds it and expands the panel.
    if (!Preferences::hasKey(keyName))
        Preferences::setInt(keyName, 1);
    show(Preferences::getInt(keyName) != 0);
}

void QuickReference::minimise() {
    PanelButton::playClick(buttonPing);
    minimiseWithoutClick();
}

void QuickReference::maximise() {
    PanelButton::playClick(buttonPing);
    show(true);
    Preferences::setInt(keyName, 1);
}

void QuickReference::minimiseWithoutClick() {
    show(false);
    Preferences::setInt(keyName, 0);
}

void QuickReference::show(bool expanded) {
    PanelButton::setTargetActive(min, !expanded);
    PanelButton::setTargetActive(max, expanded);
}

} // namespace kx
