#pragma once

#include "platform/core/Component.h"

#include <string>
#include <string_view>

namespace kx {

// Every user setting, kept in the preferences store and read or written there at each call
// (nothing is cached), and the constants the game's subsystems share. The first GameSettings
// component of a process writes the defaults of missing settings and applies the graphics ones.
class GameSettings : public Component {
public:
    static constexpr std::string_view IMAGE_SUFFIX = "-IMEG.jpg";
    static constexpr std::string_view META_SUFFIX = ".meta";
    // The number culture of records and texts; platform/base/Numbers implements it.
    static constexpr std::string_view CI = "en-us";

    static constexpr std::string_view MAIN_MENU_SCENE_NAME = "MainMenu";
    static constexpr std::string_view SANDBOX_SCENE_NAME = "Sandbox";
    static constexpr std::string_view KRANIX_CREATOR_SCENE_NAME = "Kranix Creator";

    static constexpr std::string_view ANTI_ALIASING_KEY = "ANTI_ALIASING_KEY";
    static constexpr std::string_view LANGUAGE_KEY = "LANGUAGE_KEY";
    static constexpr std::string_view SHADOWS_KEY = "SHADOWS_KEY";
    static constexpr std::string_view BLOOM_KEY = "BLOOM_KEY";
    static constexpr std::string_view CAMERA_X_INVERT_KEY = "CAMERA_X_INVERT_KEY";
    static constexpr std::string_view CAMERA_Y_INVERT_KEY = "CAMERA_Y_INVERT_KEY";
    static constexpr std::string_view CAMERA_ROTATION_SPEED_KEY = "CAMERA_ROTATION_SPEED_KEY";
    static constexpr std::string_view CAMERA_MOVEMENT_SPEED_KEY = "CAMERA_MOVEMENT_SPEED_KEY";
    static constexpr std::string_view BATTLE_MUSIC_VOLUME_KEY = "BATTLE_MUSIC_VOLUME_KEY";
    static constexpr std::string_view MAIN_MENU_MUSIC_VOLUME_KEY = "MAIN_MENU_MUSIC_VOLUME_KEY";
    static constexpr std::string_view CAM_FORWARD_KEY = "CAM_FORWARD_KEY";
    static constexpr std::string_view CAM_BACK_KEY = "CAM_BACK_KEY";
    static constexpr std::string_view CAM_LEFT_KEY = "CAM_LEFT_KEY";
    static constexpr std::string_view CAM_RIGHT_KEY = "CAM_RIGHT_KEY";
    static constexpr std::string_view CAM_UP_KEY = "CAM_UP_KEY";
    static constexpr std::string_view CAM_DOWN_KEY = "CAM_DOWN_KEY";

    // Writes missing defaults and applies the graphics settings, once per process.
    void awake() override;

    void applyShadows();
    // Multisampling stays off: the stored sample count is shown and stored by the settings
    // dialog only.
    void applyAntiAliasing();

    // True once the defaults were written in this process.
    static bool initiated();
    // Forgets that the defaults were written (tests that start a fresh "process").
    static void resetForTests();

    static void setAntiAliasing(int antiAliasing);
    static int getAntiAliasing();
    static void setLanguage(int language);
    static int getLanguage(); // 1..10, 1 English
    static void setShadowsOn();
    static void setShadowsOff();
    static bool areShadowsOn();
    static void setBloomOn();
    static void setBloomOff();
    static bool isBloomOn();
    static void setCameraXInvertOn();
    static void setCameraXInvertOff();
    static bool isCameraXInvertOn();
    static void setCameraYInvertOn();
    static void setCameraYInvertOff();
    static bool isCameraYInvertOn();
    static void setCamRotateSpeed(float speed);
    static float getCamRotateSpeed();
    static void setCamMovementSpeed(float speed);
    static float getCamMovementSpeed();
    static void setBattleMusicVolume(float volume);
    static float getBattleMusicVolume();
    static void setMainMenuMusicVolume(float volume);
    static float getMainMenuMusicVolume();
    static void setCamForwardKey(const std::string& key);
    static std::string getCamForwardKey();
    static void setCamBackKey(const std::string& key);
    static std::string getCamBackKey();
    static void setCamLeftKey(const std::string& key);
    static std::string getCamLeftKey();
    static void setCamRightKey(const std::string& key);
    static std::string getCamRightKey();
    static void setCamUpKey(const std::string& key);
    static std::string getCamUpKey();
    static void setCamDownKey(const std::string& key);
    static std::string getCamDownKey();

    // Fixed key codes of the editors and of direct control (engine key codes).
    static int getHorizontalRotateKey() { return 308; }
    static int getVerticalRotateKey() { return 122; }
    static int getSidewaysRotateKey() { return 120; }
    static int getScaleKey() { return 306; }
    static int getChangeObjectPropertyKey() { return 304; }
    static int getMultiSelectKey() { return 98; }
    static int getCreateKey() { return 323; }
    static int getDeleteKey1() { return 324; }
    static int getDeleteKey2() { return 304; }
    static int getHideKey1() { return 323; }
    static int getHideKey2() { return 104; }
    static int getControlKey() { return 13; }
    static int getAttack1Key() { return 323; }
    static int getAttack2Key() { return 324; }
    static int getTransformKey1() { return 49; }
    static int getTransformKey2() { return 50; }
    static int getTransformKey3() { return 51; }
    static int getNoSnapKey() { return 32; }
    static int getAdjustBlockRotationPositionKey() { return 112; }
    static int getDuplicateSelectedComponentsKey() { return 111; }
    static int getMirrorKey() { return 109; }

    // Squared radius (10 units) within which a unit that spots an enemy alerts its allies.
    static float alliesAlertRadiusSqr() { return 100.0f; }

private:
    static void initIntSetting(std::string_view key, int defaultVal);
    static void initFloatSetting(std::string_view key, float defaultVal);
    static void initStringSetting(std::string_view key, std::string_view defaultVal);
};

} // namespace kx
