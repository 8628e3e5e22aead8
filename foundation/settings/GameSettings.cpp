/*
 * Passes each setting straight through to Preferences under its own key. The first awake fills in
 * missing values and then applies anti-aliasing and shadows; a flag makes later awakes return at
 * once. The getters name no default of their own, so the defaults written by awake should be in
 * place before they are called. Setters only store: a changed shadow setting reaches the renderer
 * when applyShadows is called.
 */
#include "foundation/settings/GameSettings.h"

#include "platform/io/Preferences.h"
#include "platform/render/RenderSettings.h"

namespace kx {
namespace {

// Held in memory only, so each run of the game checks for missing defaults again.
bool initiatedFlag = false;

// On-off settings are stored as 1 or 0; anything but 1 is off.
bool isOn(std::string_view key) {
    return Preferences::getInt(key) == 1;
}

} // namespace

void GameSettings::awake() {
    if (initiatedFlag)
        return;
    initiatedFlag = true;
    initIntSetting(ANTI_ALIASING_KEY, 0);
    // Starts at 1, not 0, because languages count from 1; the update pop-up subtracts one to get
    // its index.
    initIntSetting(LANGUAGE_KEY, 1);
    initIntSetting(SHADOWS_KEY, 0);
    initIntSetting(BLOOM_KEY, 0);
    initIntSetting(CAMERA_X_INVERT_KEY, 0);
    initIntSetting(CAMERA_Y_INVERT_KEY, 0);
    initFloatSetting(CAMERA_ROTATION_SPEED_KEY, 1.0f);
    initFloatSetting(CAMERA_MOVEMENT_SPEED_KEY, 1.0f);
    initFloatSetting(BATTLE_MUSIC_VOLUME_KEY, 0.5f);
    initFloatSetting(MAIN_MENU_MUSIC_VOLUME_KEY, 0.5f);
    // Camera keys are stored as text, unlike the integer codes the header fixes for the other
    // controls.
    initStringSetting(CAM_FORWARD_KEY, "w");
    initStringSetting(CAM_BACK_KEY, "s");
    initStringSetting(CAM_LEFT_KEY, "a");
    initStringSetting(CAM_RIGHT_KEY, "d");
    initStringSetting(CAM_UP_KEY, "e");
    initStringSetting(CAM_DOWN_KEY, "q");
    // The apply calls come after the defaults because applyShadows reads the stored setting; on a
    // first run it finds 0 and turns shadows off.
    applyAntiAliasing();
    applyShadows();
}

void GameSettings::applyShadows() {
    // Shadows are switched through their distance: a stored 1 gives 200, and any other value gives
    // 0, which leaves nothing in range.
    RenderSettings::setShadowDistance(areShadowsOn() ? 200.0f : 0.0f);
}

void GameSettings::applyAntiAliasing() {
    // The count is fixed: with 4 stored, the renderer still gets one sample per pixel.
    RenderSettings::setMsaaSampleCount(1);
}

bool GameSettings::initiated() {
    return initiatedFlag;
}
// Clears the flag but not the preferences, so the next awake fills in only what is missing.
void GameSettings::resetForTests() {
    initiatedFlag = false;
}

// Tests for presence, not value, so a setting the player stored survives, even a stored 0.
void GameSettings::initIntSetting(std::string_view key, int defaultVal) {
    if (!Preferences::hasKey(key))
        Preferences::setInt(key, defaultVal);
}

// A volume stored as 0.0 counts as present and is not put back to 0.5 at the next run.
void GameSettings::initFloatSetting(std::string_view key, float defaultVal) {
    if (!Preferences::hasKey(key))
        Preferences::setFloat(key, defaultVal);
}

void GameSettings::initStringSetting(std::string_view key, std::string_view defaultVal) {
    if (!Preferences::hasKey(key))
        Preferences::setString(key, defaultVal);
}

// Calling applyAntiAliasing afterwards changes nothing on screen, since it does not read this
// value.
void GameSettings::setAntiAliasing(int antiAliasing) {
    Preferences::setInt(ANTI_ALIASING_KEY, antiAliasing);
}
int GameSettings::getAntiAliasing() {
    return Preferences::getInt(ANTI_ALIASING_KEY);
}
// Stores the number unchecked; the update pop-up copes with one outside its list by showing its
// first text.
void GameSettings::setLanguage(int language) {
    Preferences::setInt(LANGUAGE_KEY, language);
}
int GameSettings::getLanguage() {
    return Preferences::getInt(LANGUAGE_KEY);
}
// The shadow distance stays as it was until applyShadows runs.
void GameSettings::setShadowsOn() {
    Preferences::setInt(SHADOWS_KEY, 1);
}
void GameSettings::setShadowsOff() {
    Preferences::setInt(SHADOWS_KEY, 0);
}
bool GameSettings::areShadowsOn() {
    return isOn(SHADOWS_KEY);
}
// Awake applies no bloom setting, so code that draws bloom has to ask isBloomOn itself.
void GameSettings::setBloomOn() {
    Preferences::setInt(BLOOM_KEY, 1);
}
void GameSettings::setBloomOff() {
    Preferences::setInt(BLOOM_KEY, 0);
}
bool GameSettings::isBloomOn() {
    return isOn(BLOOM_KEY);
}
// Each axis has its own key, so one can be inverted without the other.
void GameSettings::setCameraXInvertOn() {
    Preferences::setInt(CAMERA_X_INVERT_KEY, 1);
}
void GameSettings::setCameraXInvertOff() {
    Preferences::setInt(CAMERA_X_INVERT_KEY, 0);
}
bool GameSettings::isCameraXInvertOn() {
    return isOn(CAMERA_X_INVERT_KEY);
}
void GameSettings::setCameraYInvertOn() {
    Preferences::setInt(CAMERA_Y_INVERT_KEY, 1);
}
void GameSettings::setCameraYInvertOff() {
    Preferences::setInt(CAMERA_Y_INVERT_KEY, 0);
}
bool GameSettings::isCameraYInvertOn() {
    return isOn(CAMERA_Y_INVERT_KEY);
}
// Stored as given, with no limit on the range; the movement speed and both volumes are handled the
// same way.
void GameSettings::setCamRotateSpeed(float speed) {
    Preferences::setFloat(CAMERA_ROTATION_SPEED_KEY, speed);
}
float GameSettings::getCamRotateSpeed() {
    return Preferences::getFloat(CAMERA_ROTATION_SPEED_KEY);
}
void GameSettings::setCamMovementSpeed(float speed) {
    Preferences::setFloat(CAMERA_MOVEMENT_SPEED_KEY, speed);
}
float GameSettings::getCamMovementSpeed() {
    return Preferences::getFloat(CAMERA_MOVEMENT_SPEED_KEY);
}
void GameSettings::setBattleMusicVolume(float volume) {
    Preferences::setFloat(BATTLE_MUSIC_VOLUME_KEY, volume);
}
float GameSettings::getBattleMusicVolume() {
    return Preferences::getFloat(BATTLE_MUSIC_VOLUME_KEY);
}
// Does not touch music that is already playing; the main menu reads this value once, in its start.
void GameSettings::setMainMenuMusicVolume(float volume) {
    Preferences::setFloat(MAIN_MENU_MUSIC_VOLUME_KEY, volume);
}
float GameSettings::getMainMenuMusicVolume() {
    return Preferences::getFloat(MAIN_MENU_MUSIC_VOLUME_KEY);
}
// Like the other five camera key setters, stores the text as given; whether it names a real key is
// left to the caller.
void GameSettings::setCamForwardKey(const std::string& key) {
    Preferences::setString(CAM_FORWARD_KEY, key);
}
std::string GameSettings::getCamForwardKey() {
    return Preferences::getString(CAM_FORWARD_KEY);
}
void GameSettings::setCamBackKey(const std::string& key) {
    Preferences::setString(CAM_BACK_KEY, key);
}
std::string GameSettings::getCamBackKey() {
    return Preferences::getString(CAM_BACK_KEY);
}
void GameSettings::setCamLeftKey(const std::string& key) {
    Preferences::setString(CAM_LEFT_KEY, key);
}
std::string GameSettings::getCamLeftKey() {
    return Preferences::getString(CAM_LEFT_KEY);
}
void GameSettings::setCamRightKey(const std::string& key) {
    Preferences::setString(CAM_RIGHT_KEY, key);
}
std::string GameSettings::getCamRightKey() {
    return Preferences::getString(CAM_RIGHT_KEY);
}
void GameSettings::setCamUpKey(const std::string& key) {
    Preferences::setString(CAM_UP_KEY, key);
}
std::string GameSettings::getCamUpKey() {
    return Preferences::getString(CAM_UP_KEY);
}
void GameSettings::setCamDownKey(const std::string& key) {
    Preferences::setString(CAM_DOWN_KEY, key);
}
// Starts out as "q" from awake, and returns a string of its own that a later rebinding does not
// change.
std::string GameSettings::getCamDownKey() {
    return Preferences::getString(CAM_DOWN_KEY);
}

} // namespace kx
