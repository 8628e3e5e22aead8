/*
 * Plays the click sound, then hands the address to the platform.
 */
#include "foundation/ui/OpenLink.h"

#include "foundation/ui/PanelButton.h"
#include "platform/core/Application.h"

namespace kx {

void OpenLink::openUrl() {
    PanelButton::playClick(buttonPing);
    Application::openUrl(url);
}

} // namespace kx
