#pragma once

// The rows of the settings dialog, one class per stored setting. Their shared behaviour (click
// sound, store, show; on-off and percent rows) is in SettingRow.h.

#include "foundation/settings/SettingRow.h"
#include "platform/core/Handle.h"

namespace kx {

class AudioSource;
class Text;
class Volume;

// Graphics tab. Applied by the dialog when it closes.
class ShadowsSetting final : public ToggleSettingRow {
protected:
    bool isOn() const override;
    void store(bool on) override;
};

// Graphics tab: sample count 0, 2, 4 or 8, shown as text 69 (off), "x2", "x4", "x8". A stored count
// outside that list is left alone: the arrows change nothing and the label keeps its text.
// Applied by the dialog when it closes.
class AntialiasingSetting final : public ArrowSettingRow {
public:
    void setValueText() override;

protected:
    void step(int direction) override;
};

// Graphics tab, applied at once on the scene's post-processing volume. Showing the row (when it is
// enabled) does not apply the stored value; only a click does.
class BloomSetting final : public ToggleSettingRow {
public:
    // The engine keeps bloom on the volume itself, so the volume is the effect to switch. Unset,
    // the row takes the first volume switched on in the scene when it starts.
    Handle<Volume> postProcessingVolume;

    void start() override;

protected:
    bool isOn() const override;
    void store(bool on) override;
};

// Audio tab, 0 to 1. The sandbox reads it when its music starts.
class BattleMusicVolumeSetting final : public SteppedFloatSettingRow {
public:
    BattleMusicVolumeSetting() : SteppedFloatSettingRow(0.0f, 1.0f) {}

protected:
    float storedValue() const override;
    void store(float stored) override;
};

// Audio tab, 0 to 1, applied at once to the menu music.
class MainMenuMusicVolumeSetting final : public SteppedFloatSettingRow {
public:
    Handle<AudioSource> mainMenuMusicAudioSource;

    MainMenuMusicVolumeSetting() : SteppedFloatSettingRow(0.0f, 1.0f) {}

protected:
    float storedValue() const override;
    void store(float stored) override;
};

// Camera tab, 0.5 to 2: the camera rig's joystick panning reads it.
class CameraMovementSpeed final : public SteppedFloatSettingRow {
public:
    CameraMovementSpeed() : SteppedFloatSettingRow(0.5f, 2.0f) {}

protected:
    float storedValue() const override;
    void store(float stored) override;
};

// Camera tab, 0.5 to 2: the camera rig's turning reads it at once.
class CameraRotateSpeedSetting final : public SteppedFloatSettingRow {
public:
    CameraRotateSpeedSetting() : SteppedFloatSettingRow(0.5f, 2.0f) {}

protected:
    float storedValue() const override;
    void store(float stored) override;
};

// Camera tab; a camera rig reads the inversions when it starts.
class CameraXInvertSetting final : public ToggleSettingRow {
protected:
    bool isOn() const override;
    void store(bool on) override;
};

class CameraYInvertSetting final : public ToggleSettingRow {
protected:
    bool isOn() const override;
    void store(bool on) override;
};

// Language tab: language 1 to 10, shown by its own name. A click re-labels the dialog's tabs and
// its OK button in the new language at once; every other label follows when it is next shown.
class LanguageSetting final : public ArrowSettingRow {
public:
    Handle<Text> graphicsButtonText;
    Handle<Text> audioButtonText;
    Handle<Text> controlsButtonText;
    Handle<Text> cameraButtonText;
    Handle<Text> languageButtonText;
    Handle<Text> okButtonText;

    void setValueText() override;
    // A number with no language leaves the label as it is.
    void setValueText(int currentRes);

protected:
    void step(int direction) override;

private:
    void relabelDialog() const;
};

// A screen resolution row kept for the layout; it has nothing to change.
class ResolutionSetting final : public SettingRow {};

} // namespace kx
