/*
 * A static flag, set by the first start, keeps later instances from activating their content.
 */
#include "foundation/menus/FeedbackCallNotification.h"

#include "foundation/ui/PanelButton.h"

namespace kx {

void FeedbackCallNotification::start() {
    if (shown)
        return;
    shown = true;
    PanelButton::setTargetActive(content, true);
}

} // namespace kx
