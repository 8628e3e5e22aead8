/*
 * Activates content on the first start; the shown flag makes later calls do nothing.
 */
#include "foundation/FeedbackCallNotification.h"

#include "foundation/PanelButton.h"

namespace kx {

void FeedbackCallNotification::start() {
    if (shown)
        return;
    shown = true;
    PanelButton::setTargetActive(content, true);
}

} // namespace kx
