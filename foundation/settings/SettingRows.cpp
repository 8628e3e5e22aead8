/*
 * Binds each settings row to its entry in GameSettings: the getters feed the label and the setters
 * take the result of a click. The base classes set the order, storing first and showing
 * afterwards, so a row here only reads, writes and, where needed, passes the change on. Bloom and
 * the menu music also push the new value to an object in the scene, and the language row rewrites
 * the dialog's labels. Sample counts and languages are walked as lists that stop at both ends.
 */
#include "foundation/settings/SettingRows.h"

#include "foundation/settings/GameSettings.h"
#include "foundation/text/TextRepo.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Volume.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kx {
namespace {

constexpr std::array<int, 4> kSampleCounts = {0, 2, 4, 8};
constexpr int kAntiAliasingOffText = 69;

constexpr int kFirstLanguage = 1;
// The position gives the language number: entry 0 is language 1, so "Deutsch" is 2 and "Русский"
// is 10. Reordering the names would mislabel stored choices.
constexpr std::array<std::string_view, 10> kLanguageNames = {"English",  "Deutsch", "Español", "Português",
                                                             "Français", "한국인",  "日本語",  "中国人",
                                                             "Italiano", "Русский"};
// Follows the length of the list: 1 + 10 - 1 = 10, so an added name widens the range on its own.
constexpr int kLastLanguage = kFirstLanguage + static_cast<int>(kLanguageNames.size()) - 1;

// Text ids of the dialog's tab labels and of its OK button.
constexpr int kGraphicsText = 70;
constexpr int kAudioText = 71;
constexpr int kControlsText = 72;
constexpr int kCameraText = 73;
constexpr int kLanguageText = 74;
constexpr int kOkText = 1;

// Index of the stored count in kSampleCounts; -1 when it is not one of them.
int sampleCountIndex() {
    const auto* it = std::find(kSampleCounts.begin(), kSampleCounts.end(), GameSettings::getAntiAliasing());
    return it == kSampleCounts.end() ? -1 : static_cast<int>(it - kSampleCounts.begin());
}

void translate(const Handle<Text>& label, int textId) {
    if (Text* text = label.get())
        text->setText(TextRepo::getTextTranslation(textId));
}

} // namespace

bool ShadowsSetting::isOn() const {
    return GameSettings::areShadowsOn();
}
void ShadowsSetting::store(bool on) {
    on ? GameSettings::setShadowsOn() : GameSettings::setShadowsOff();
}

void AntialiasingSetting::setValueText() {
    const int index = sampleCountIndex();
    if (index == 0)
        showValue(TextRepo::getTextTranslation(kAntiAliasingOffText));
    else if (index > 0)
        showValue("x" + std::to_string(kSampleCounts[static_cast<size_t>(index)]));
}

void AntialiasingSetting::step(int direction) {
    const int index = sampleCountIndex();
    // Without this exit, -1 would clamp to index 0 below and a click in either direction would
    // overwrite the unlisted count with 0.
    if (index < 0)
        return;
    // The step moves along the list, not the count: a right click at 4 (index 2) gives index 3,
    // count 8, and the next one stays at 8.
    const int next = std::clamp(index + direction, 0, static_cast<int>(kSampleCounts.size()) - 1);
    GameSettings::setAntiAliasing(kSampleCounts[static_cast<size_t>(next)]);
}

void BloomSetting::start() {
    const auto& volumes = RenderWorld::current().volumes();
    // A volume that is already set wins. With none in the scene the handle stays empty, and store
    // then changes only the setting.
    if (!postProcessingVolume && !volumes.empty())
        postProcessingVolume = volumes.front();
}

bool BloomSetting::isOn() const {
    return GameSettings::isBloomOn();
}
void BloomSetting::store(bool on) {
    on ? GameSettings::setBloomOn() : GameSettings::setBloomOff();
    if (Volume* volume = postProcessingVolume.get())
        volume->setBloomEnabled(on);
}

float BattleMusicVolumeSetting::storedValue() const {
    return GameSettings::getBattleMusicVolume();
}
void BattleMusicVolumeSetting::store(float stored) {
    GameSettings::setBattleMusicVolume(stored);
}

float MainMenuMusicVolumeSetting::storedValue() const {
    return GameSettings::getMainMenuMusicVolume();
}
void MainMenuMusicVolumeSetting::store(float stored) {
    GameSettings::setMainMenuMusicVolume(stored);
    // Reads the volume back instead of using the argument, so the music plays at what the settings
    // now report.
    if (AudioSource* music = mainMenuMusicAudioSource.get())
        music->setVolume(GameSettings::getMainMenuMusicVolume());
}

float CameraMovementSpeed::storedValue() const {
    return GameSettings::getCamMovementSpeed();
}
void CameraMovementSpeed::store(float stored) {
    GameSettings::setCamMovementSpeed(stored);
}

float CameraRotateSpeedSetting::storedValue() const {
    return GameSettings::getCamRotateSpeed();
}
void CameraRotateSpeedSetting::store(float stored) {
    GameSettings::setCamRotateSpeed(stored);
}

bool CameraXInvertSetting::isOn() const {
    return GameSettings::isCameraXInvertOn();
}
void CameraXInvertSetting::store(bool on) {
    on ? GameSettings::setCameraXInvertOn() : GameSettings::setCameraXInvertOff();
}

bool CameraYInvertSetting::isOn() const {
    return GameSettings::isCameraYInvertOn();
}
void CameraYInvertSetting::store(bool on) {
    on ? GameSettings::setCameraYInvertOn() : GameSettings::setCameraYInvertOff();
}

void LanguageSetting::setValueText() {
    setValueText(GameSettings::getLanguage());
}

void LanguageSetting::setValueText(int currentRes) {
    // Guards the array index: language 3 reads entry 2, "Español", while 0 or 11 would fall
    // outside the array.
    if (currentRes >= kFirstLanguage && currentRes <= kLastLanguage)
        showValue(std::string(kLanguageNames[static_cast<size_t>(currentRes - kFirstLanguage)]));
}

// Clamping holds the ends and also brings a stray number back into range: a right click at 10
// stays at 10, and a left click at 0 gives 1.
void LanguageSetting::step(int direction) {
    GameSettings::setLanguage(
        std::clamp(GameSettings::getLanguage() + direction, kFirstLanguage, kLastLanguage));
    // Must follow setLanguage, because translate looks the texts up in the language that is
    // current at that moment.
    relabelDialog();
}

void LanguageSetting::relabelDialog() const {
    translate(graphicsButtonText, kGraphicsText);
    translate(audioButtonText, kAudioText);
    translate(controlsButtonText, kControlsText);
    translate(cameraButtonText, kCameraText);
    translate(languageButtonText, kLanguageText);
    translate(okButtonText, kOkText);
}

} // namespace kx
