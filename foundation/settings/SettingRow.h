#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace kx {

class AudioSource;
class Text;

// A row of the settings dialog: one stored setting shown in a label between two arrows.
class SettingRow : public Component {
public:
    Handle<AudioSource> buttonPing; // click sound; unset stays silent
    Handle<Text> value;             // the label between the arrows

protected:
    void playClick() const;
    void showValue(std::string text) const;
};

// A row whose arrows change the setting: every click plays the click sound, stores the new value
// (nothing wraps around at either end), then shows it. The row shows the stored value whenever it
// is enabled, so it never holds a value of its own.
class ArrowSettingRow : public SettingRow {
public:
    void onEnable() override { setValueText(); }

    void processLeftArrowClick() { click(-1); }
    void processRightArrowClick() { click(+1); }
    virtual void setValueText() = 0;

protected:
    // Stores the value one step to the left (-1) or to the right (+1).
    virtual void step(int direction) = 0;

private:
    void click(int direction);
};

// An on-off setting: both arrows switch it, shown as text 68 (on) or 69 (off).
class ToggleSettingRow : public ArrowSettingRow {
public:
    void process() { processRightArrowClick(); }
    void setValueText() override;

protected:
    virtual bool isOn() const = 0;
    virtual void store(bool on) = 0;

private:
    void step(int direction) override;
};

// A factor stepped by 0.1 within [minValue, maxValue], shown as a whole percent.
class SteppedFloatSettingRow : public ArrowSettingRow {
public:
    // The stored value x 100 to the nearest whole number (halves to the even one), so the drift of
    // repeated 0.1 steps (0.70000005) does not show.
    void setValueText() override;

protected:
    SteppedFloatSettingRow(float minValue, float maxValue) : minValue_(minValue), maxValue_(maxValue) {}

    virtual float storedValue() const = 0;
    virtual void store(float stored) = 0;

private:
    void step(int direction) override;

    float minValue_;
    float maxValue_;
};

} // namespace kx
