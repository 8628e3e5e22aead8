/*
 * Carries an arrow click through to the label: the sound, then the subclass's step into the
 * settings, then a fresh read of the stored value. Toggle rows ignore the direction, while percent
 * rows move by it within their limits.
 */
#include "foundation/settings/SettingRow.h"

#include "foundation/text/TextRepo.h"
#include "foundation/ui/PanelButton.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <utility>

namespace kx {
namespace {

constexpr int kOnText = 68;
constexpr int kOffText = 69;
constexpr float kFloatStep = 0.1f;

} // namespace

void SettingRow::playClick() const {
    PanelButton::playClick(buttonPing);
}

void SettingRow::showValue(std::string text) const {
    if (Text* label = value.get())
        label->setText(std::move(text));
}

void ArrowSettingRow::click(int direction) {
    playClick();
    step(direction);
    // Comes after step because it reads the stored value back; earlier it would show the old one.
    setValueText();
}

void ToggleSettingRow::setValueText() {
    showValue(TextRepo::getTextTranslation(isOn() ? kOnText : kOffText));
}

void ToggleSettingRow::step(int) {
    store(!isOn());
}

void SteppedFloatSettingRow::setValueText() {
    showValue(std::to_string(Mathf::roundToInt(storedValue() * 100.0f)) + "%");
}

void SteppedFloatSettingRow::step(int direction) {
    const float next = storedValue() + static_cast<float>(direction) * kFloatStep;
    // With limits 0.5 and 2, a right click at 2 stores 2 again.
    store(std::clamp(next, minValue_, maxValue_));
}

} // namespace kx
