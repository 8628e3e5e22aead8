/*
 * Shows the description at once, then fits the title and the background to it in a routine at the
 * end of the frame, since the line count is read from the label after layout.
 */
#include "units/control/CustomKranixDashboard.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kx {

void CustomKranixDashboard::init(std::string text) {
    info = std::move(text);
    setSize();
}

void CustomKranixDashboard::setSize() {
    if (Text* label = customKranixDescription.get())
        label->setText(info);
    // Text set while the panel is hidden is fitted later, by onEnable.
    if (gameObject().activeInHierarchy())
        startRoutine(resize());
}

void CustomKranixDashboard::onEnable() {
    setSize();
}

Routine CustomKranixDashboard::resize() {
    co_await WaitForEndOfFrame{};
    const Text* label = customKranixDescription.get();
    const int n = label ? label->lineCount() : 0;
    const auto coordinate = [](int pixels) { return static_cast<float>(pixels); };
    if (RectTransform* title = customKranixDescriptionTitle.get())
        title->setAnchoredPosition({LEFT, coordinate(LINE_HEIGHT * n)});
    if (RectTransform* back = customKranixDescriptionBack.get()) {
        // Three lines put the title at 102 and the background at 17 * 3 - 25 = 26, 102 high.
        back->setAnchoredPosition({LEFT, coordinate(LINE_HEIGHT / 2 * n - BACK_DROP)});
        back->setSizeDelta({WIDTH, coordinate(LINE_HEIGHT * n)});
    }
}

} // namespace kx
