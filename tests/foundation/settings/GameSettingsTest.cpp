/*
 * Checks the settings that GameSettings keeps in Preferences, and what it passes on to
 * RenderSettings. The static getters and setters work on the preferences directly, with no
 * component needed. Creating the first component of a run stores the default of each missing key
 * and applies the shadow distance and sample count; later creations in that run do nothing. The
 * tests therefore reset the static state around each case, and use restart() where they need a
 * second first creation.
 */
#include "foundation/settings/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/KeyCode.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/render/RenderSettings.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace kx {
namespace {

namespace fs = std::filesystem;

using Stored = std::variant<int, float, std::string>;

// The type held in the value matters as much as the value: it decides which Preferences getter
// storedUnder() uses.
struct Default {
    const char* key;
    Stored value;
};

// Every setting with its default, in the order they are written.
const Default defaults[] = {
    {"ANTI_ALIASING_KEY", 0},
    {"LANGUAGE_KEY", 1},
    {"SHADOWS_KEY", 0},
    {"BLOOM_KEY", 0},
    {"CAMERA_X_INVERT_KEY", 0},
    {"CAMERA_Y_INVERT_KEY", 0},
    {"CAMERA_ROTATION_SPEED_KEY", 1.0f},
    {"CAMERA_MOVEMENT_SPEED_KEY", 1.0f},
    {"BATTLE_MUSIC_VOLUME_KEY", 0.5f},
    {"MAIN_MENU_MUSIC_VOLUME_KEY", 0.5f},
    {"CAM_FORWARD_KEY", std::string("w")},
    {"CAM_BACK_KEY", std::string("s")},
    {"CAM_LEFT_KEY", std::string("a")},
    {"CAM_RIGHT_KEY", std::string("d")},
    {"CAM_UP_KEY", std::string("e")},
    {"CAM_DOWN_KEY", std::string("q")},
};

// Only the type of the second argument is used, never its value. The fallbacks equal none of the
// values expected in these tests, so a read that ends in a fallback fails the comparison instead
// of passing by chance.
Stored storedUnder(const char* key, const Stored& like) {
    if (std::holds_alternative<int>(like))
        return Preferences::getInt(key, -12345);
    if (std::holds_alternative<float>(like))
        return Preferences::getFloat(key, -12345.0f);
    return Preferences::getString(key, "<other type>");
}

class GameSettingsTest : public ::testing::Test {
protected:
    // Whether a first creation has happened is static state that outlives the fixture, so it is
    // cleared on both sides of each test.
    void SetUp() override { GameSettings::resetForTests(); }
    void TearDown() override { GameSettings::resetForTests(); }

    static GameSettings& createSettings() {
        return GameObject::create("Settings").addComponent<GameSettings>();
    }
    // A new run of the game on the same preferences file.
    static void restart() {
        // Both steps are needed: the reset makes the next creation count as the first again, and
        // the reload drops what is only in memory, so that the new run sees just what reached the
        // file.
        GameSettings::resetForTests();
        Preferences::reload();
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // engine starts and outlasts it.
    test::PersistentFolder folder;

    const std::string& root = folder.path();
    Engine engine;
};

// Without a creation the getters give 0, 0.0f and "" and not the defaults 1, 0.5f and "w". Reading
// must not create the preferences file either.
TEST_F(GameSettingsTest, GettersReadTheEmptyValueBeforeTheFirstCreation) {
    EXPECT_FALSE(GameSettings::initiated());
    EXPECT_EQ(GameSettings::getLanguage(), 0);
    EXPECT_EQ(GameSettings::getBattleMusicVolume(), 0.0f);
    EXPECT_EQ(GameSettings::getCamForwardKey(), "");
    EXPECT_FALSE(fs::exists(Preferences::filePath()));
}

TEST_F(GameSettingsTest, TheFirstCreationStoresAllSixteenDefaults) {
    createSettings();
    EXPECT_TRUE(GameSettings::initiated());
    Preferences::reload(); // they reached the file
    for (const Default& d : defaults) {
        EXPECT_TRUE(Preferences::hasKey(d.key)) << d.key;
        EXPECT_EQ(storedUnder(d.key, d.value), d.value) << d.key;
    }
    EXPECT_EQ(GameSettings::getLanguage(), 1);
    EXPECT_EQ(GameSettings::getCamDownKey(), "q");
}

TEST_F(GameSettingsTest, StoredSettingsSurviveEveryStartUp) {
    GameSettings::setLanguage(7);
    GameSettings::setBattleMusicVolume(0.2f);
    Preferences::setString(GameSettings::CAM_FORWARD_KEY, "i");
    Preferences::setString(GameSettings::SHADOWS_KEY, "on"); // a damaged value is kept too
    // The first run fills in the keys that are missing, the later ones find every key present.
    // Neither kind of run may overwrite what was stored.
    for (int run = 0; run < 3; ++run) {
        restart();
        createSettings();
        EXPECT_EQ(GameSettings::getLanguage(), 7);
        EXPECT_EQ(GameSettings::getBattleMusicVolume(), 0.2f);
        EXPECT_EQ(GameSettings::getCamForwardKey(), "i");
        EXPECT_EQ(Preferences::getString(GameSettings::SHADOWS_KEY), "on");
        // The string "on" is not the int 1, so the setting reads as off while the string itself
        // stays in place.
        EXPECT_FALSE(GameSettings::areShadowsOn());
        EXPECT_EQ(GameSettings::getMainMenuMusicVolume(), 0.5f) << "a missing key still gets its default";
    }
}

TEST_F(GameSettingsTest, LaterCreationsInTheSameProcessChangeNothing) {
    createSettings();
    // Two traces are laid for a repeated start-up: it would put the deleted language key back, and
    // with shadows on it would move the distance from 5 to 200.
    Preferences::deleteKey(GameSettings::LANGUAGE_KEY);
    GameSettings::setShadowsOn();
    RenderSettings::setShadowDistance(5.0f);
    createSettings();
    GameObject::create("Scene2").addComponent<GameSettings>();
    EXPECT_FALSE(Preferences::hasKey(GameSettings::LANGUAGE_KEY));
    EXPECT_EQ(RenderSettings::shadowDistance(), 5.0f) << "nothing applied again";
}

TEST_F(GameSettingsTest, OnOffSettingsAreOnOnlyForAStoredOne) {
    struct Switch {
        std::string_view key;
        std::function<bool()> read;
        std::function<void()> on, off;
    };
    const Switch switches[] = {
        {GameSettings::SHADOWS_KEY, GameSettings::areShadowsOn, GameSettings::setShadowsOn,
         GameSettings::setShadowsOff},
        {GameSettings::BLOOM_KEY, GameSettings::isBloomOn, GameSettings::setBloomOn,
         GameSettings::setBloomOff},
        {GameSettings::CAMERA_X_INVERT_KEY, GameSettings::isCameraXInvertOn, GameSettings::setCameraXInvertOn,
         GameSettings::setCameraXInvertOff},
        {GameSettings::CAMERA_Y_INVERT_KEY, GameSettings::isCameraYInvertOn, GameSettings::setCameraYInvertOn,
         GameSettings::setCameraYInvertOff},
    };
    for (const Switch& s : switches) {
        // Zero and non-zero values alike must read as off. The comma expression stores the number
        // first and then reads the switch within the same check.
        for (const int stored : {2, 0, -1})
            EXPECT_FALSE((Preferences::setInt(s.key, stored), s.read())) << s.key << " " << stored;
        Preferences::setFloat(s.key, 1.0f);
        EXPECT_FALSE(s.read()) << s.key << ": a float 1 is not the int 1";
        s.on();
        EXPECT_EQ(Preferences::getInt(s.key, -1), 1) << s.key;
        EXPECT_TRUE(s.read()) << s.key;
        s.off();
        // The fallback is -1, so a result of 0 shows that switching off writes a 0 and does not
        // delete the key.
        EXPECT_EQ(Preferences::getInt(s.key, -1), 0) << s.key;
        EXPECT_FALSE(s.read()) << s.key;
    }
}

// The values all differ from each other and from the defaults, so a setter that wrote to another
// setting's key would be noticed.
TEST_F(GameSettingsTest, EachSetterWritesItsOwnKeyAtOnce) {
    GameSettings::setAntiAliasing(4);
    GameSettings::setLanguage(9);
    GameSettings::setCamRotateSpeed(1.7f);
    GameSettings::setCamMovementSpeed(0.6f);
    GameSettings::setBattleMusicVolume(0.3f);
    GameSettings::setMainMenuMusicVolume(0.9f);
    GameSettings::setCamForwardKey("up");
    GameSettings::setCamBackKey("down");
    GameSettings::setCamLeftKey("left");
    GameSettings::setCamRightKey("right");
    GameSettings::setCamUpKey("r");
    GameSettings::setCamDownKey("f");
    // Drops the values held in memory, so the checks below see only what the setters had saved by
    // themselves.
    Preferences::reload();
    // The keys are spelled out here instead of taken from the GameSettings constants. Changing the
    // text of a constant would lose the settings players already have, and this table would fail.
    const Default written[] = {
        {"ANTI_ALIASING_KEY", 4},
        {"LANGUAGE_KEY", 9},
        {"CAMERA_ROTATION_SPEED_KEY", 1.7f},
        {"CAMERA_MOVEMENT_SPEED_KEY", 0.6f},
        {"BATTLE_MUSIC_VOLUME_KEY", 0.3f},
        {"MAIN_MENU_MUSIC_VOLUME_KEY", 0.9f},
        {"CAM_FORWARD_KEY", std::string("up")},
        {"CAM_BACK_KEY", std::string("down")},
        {"CAM_LEFT_KEY", std::string("left")},
        {"CAM_RIGHT_KEY", std::string("right")},
        {"CAM_UP_KEY", std::string("r")},
        {"CAM_DOWN_KEY", std::string("f")},
    };
    for (const Default& d : written)
        EXPECT_EQ(storedUnder(d.key, d.value), d.value) << d.key;
    // The getters must find the same values after the reload. The floats are compared exactly, so
    // the file has to keep them without loss.
    EXPECT_EQ(GameSettings::getAntiAliasing(), 4);
    EXPECT_EQ(GameSettings::getLanguage(), 9);
    EXPECT_EQ(GameSettings::getCamRotateSpeed(), 1.7f);
    EXPECT_EQ(GameSettings::getCamMovementSpeed(), 0.6f);
    EXPECT_EQ(GameSettings::getBattleMusicVolume(), 0.3f);
    EXPECT_EQ(GameSettings::getMainMenuMusicVolume(), 0.9f);
    EXPECT_EQ(GameSettings::getCamForwardKey(), "up");
    EXPECT_EQ(GameSettings::getCamBackKey(), "down");
    EXPECT_EQ(GameSettings::getCamLeftKey(), "left");
    EXPECT_EQ(GameSettings::getCamRightKey(), "right");
    EXPECT_EQ(GameSettings::getCamUpKey(), "r");
    EXPECT_EQ(GameSettings::getCamDownKey(), "f");
}

TEST_F(GameSettingsTest, ShadowDistanceIs200OnlyForAStoredOne) {
    GameSettings& settings = createSettings();
    const std::pair<int, float> cases[] = {{1, 200.0f}, {0, 0.0f}, {2, 0.0f}, {-1, 0.0f}};
    for (const auto& [stored, distance] : cases) {
        Preferences::setInt(GameSettings::SHADOWS_KEY, stored);
        // 77 is none of the expected distances, so the result can only come from applyShadows(),
        // also in the cases that expect 0.
        RenderSettings::setShadowDistance(77.0f);
        settings.applyShadows();
        EXPECT_EQ(RenderSettings::shadowDistance(), distance) << stored;
    }
}

TEST_F(GameSettingsTest, StartUpAppliesShadowsAndLeavesMultisamplingOff) {
    GameSettings::setShadowsOn();
    GameSettings::setAntiAliasing(8);
    // Starting from 4 makes the 1 expected below a value that start-up has to write. The stored 8
    // is neither applied nor changed.
    RenderSettings::setMsaaSampleCount(4);
    createSettings();
    EXPECT_EQ(RenderSettings::shadowDistance(), 200.0f);
    EXPECT_EQ(RenderSettings::msaaSampleCount(), 1);
    EXPECT_EQ(GameSettings::getAntiAliasing(), 8) << "the stored choice is kept";

    // Without a new run the next creation would apply nothing, and the distance would stay at 200.
    restart();
    GameSettings::setShadowsOff();
    createSettings();
    EXPECT_EQ(RenderSettings::shadowDistance(), 0.0f);
}

TEST_F(GameSettingsTest, FixedKeyCodes) {
    const std::pair<int, KeyCode> keys[] = {
        {GameSettings::getHorizontalRotateKey(), KeyCode::LeftAlt},
        {GameSettings::getVerticalRotateKey(), KeyCode::Z},
        {GameSettings::getSidewaysRotateKey(), KeyCode::X},
        {GameSettings::getScaleKey(), KeyCode::LeftControl},
        {GameSettings::getChangeObjectPropertyKey(), KeyCode::LeftShift},
        {GameSettings::getMultiSelectKey(), KeyCode::B},
        {GameSettings::getCreateKey(), KeyCode::Mouse0},
        {GameSettings::getDeleteKey1(), KeyCode::Mouse1},
        {GameSettings::getDeleteKey2(), KeyCode::LeftShift},
        {GameSettings::getHideKey1(), KeyCode::Mouse0},
        {GameSettings::getHideKey2(), KeyCode::H},
        {GameSettings::getControlKey(), KeyCode::Return},
        {GameSettings::getAttack1Key(), KeyCode::Mouse0},
        {GameSettings::getAttack2Key(), KeyCode::Mouse1},
        {GameSettings::getTransformKey1(), KeyCode::Alpha1},
        {GameSettings::getTransformKey2(), KeyCode::Alpha2},
        {GameSettings::getTransformKey3(), KeyCode::Alpha3},
        {GameSettings::getNoSnapKey(), KeyCode::Space},
        {GameSettings::getAdjustBlockRotationPositionKey(), KeyCode::P},
        {GameSettings::getDuplicateSelectedComponentsKey(), KeyCode::O},
        {GameSettings::getMirrorKey(), KeyCode::M},
    };
    // The row number goes into the message because several rows expect the same key code, such as
    // the three with Mouse0.
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(keys[i].first, keyNumber(keys[i].second)) << "row " << i;
    // The editors tell these apart by the other key held with them.
    EXPECT_EQ(GameSettings::getDeleteKey2(), 304);
    // The plain numbers pin the numbering as well: 304 is LeftShift and 323 is Mouse0. The table
    // alone would still pass if the getters and keyNumber() changed together.
    EXPECT_EQ(GameSettings::getChangeObjectPropertyKey(), 304);
    EXPECT_EQ(GameSettings::getHideKey1(), 323);
    EXPECT_EQ(GameSettings::getCreateKey(), 323);
    EXPECT_EQ(GameSettings::getAttack1Key(), 323);
    EXPECT_EQ(GameSettings::alliesAlertRadiusSqr(), 100.0f);
}

} // namespace
} // namespace kx
