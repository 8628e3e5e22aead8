/*
 * Checks Tab each frame, flips the stored preference and shows the matching one of two objects.
 */
#include "foundation/ui/TabOpenCloseMenu.h"

#include "foundation/ui/PanelButton.h"
#include "platform/input/Input.h"
#include "platform/io/Preferences.h"

namespace kx {

void TabOpenCloseMenu::onEnable() {
    // Read at each enabling, so a choice made in another menu meanwhile is picked up.
    show(Preferences::getInt(Prefs_Key) != 0);
}

void TabOpenCloseMenu::update() {
    if (!Input::getKeyDown(KeyCode::Tab))
        return;
    PanelButton::playClick(buttonPing);
    // A stored 0 means open, so Tab then stores 1 and shows the closed look.
    const bool nowClosed = Preferences::getInt(Prefs_Key) == 0;
    Preferences::setInt(Prefs_Key, nowClosed ? 1 : 0);
    show(nowClosed);
}

void TabOpenCloseMenu::show(bool isClosed) {
    PanelButton::setTargetActive(closed, isClosed);
    PanelButton::setTargetActive(opened, !isClosed);
}

} // namespace kx
