/*
 * Loads the start-up and main menu scenes in a real engine and checks what a player meets there:
 * the stored gold, the fade and music, the first-run notices, and the buttons with the state they
 * hand to the next scene. The fixture clears the static state that outlives a test and writes a
 * progress file before the content is registered. A test then sets preferences, loads a scene,
 * steps frames and looks objects up by name, so renaming a scene object breaks it.
 */
#include "content/Content.h"
#include "foundation/catalogue/PrefabsManager.h"
#include "foundation/core/CreatorState.h"
#include "foundation/core/SandboxState.h"
#include "foundation/menus/FeedbackCallNotification.h"
#include "foundation/progress/ShopManager.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/text/TextRepo.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/serialization/RecordStream.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kx {
namespace {

namespace fs = std::filesystem;

// Run times below are turned into frames of this length: 0.5 s is about 30 frames, 0.1 s about 6.
constexpr float kFrame = 1.0f / 60.0f;

// A fresh "process" on a fresh install, with a progress file already holding some gold.
class GameScenesTest : public ::testing::Test {
protected:
    // Settings, texts, the notice flag and the shop registry are static, so without these resets a
    // test would depend on the ones run before it.
    void SetUp() override {
        GameSettings::resetForTests();
        TextRepo::resetForTests();
        FeedbackCallNotification::shown = false;
        auto store = std::make_shared<ShopRegistry>();
        store->overrideGoldAmount(4321);
        ASSERT_TRUE(RecordStream::writeFile(root + "/zarodadoveza", store).ok());
        // With the pointer cleared, the 4321 gold can only come back by reading the file just
        // written.
        ShopManager::shopRegistry = nullptr;
        registerContent();
    }
    void TearDown() override { ShopManager::shopRegistry = nullptr; }

    static GameObject& find(const char* name) {
        GameObject* object = GameObject::find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    // Both notices call their body "Content", so a lookup by that name alone could not tell them
    // apart; this one searches the direct children of the named pop-up. If there is none it
    // records a failure and returns the pop-up itself, which keeps the reference valid.
    static GameObject& contentOf(const char* popUp) {
        GameObject& owner = find(popUp);
        for (size_t i = 0; i < owner.childCount(); ++i)
            if (owner.child(i).name() == "Content")
                return owner.child(i);
        ADD_FAILURE() << popUp << " has no content";
        return owner;
    }
    static std::string textOf(const char* name) {
        const Text* text = find(name).getComponentInChildren<Text>();
        return text ? text->text() : "";
    }

    Engine engine;
    test::PersistentFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // is bound from it.
    const std::string& root = folder.path();
};

TEST_F(GameScenesTest, StartUpFillsTheTablesAndOpensTheMainMenuWithTheStoredGold) {
    ASSERT_TRUE(SceneManager::loadScene(kStartUpScene));
    // Nothing here asks for the main menu: the start-up scene has to finish its loading and move
    // on by itself within these 3 s.
    engine.run(3.0f, kFrame);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
    EXPECT_EQ(textOf("AmountText"), "4321");

    // No preference was stored, so these are the defaults of a new install.
    EXPECT_TRUE(GameSettings::initiated());
    EXPECT_EQ(GameSettings::getLanguage(), 1);
    EXPECT_FLOAT_EQ(GameSettings::getMainMenuMusicVolume(), 0.5f);
    EXPECT_EQ(GameSettings::getCamForwardKey(), "w");
    EXPECT_TRUE(TextRepo::done());
    EXPECT_EQ(TextRepo::getTextInEnglish(1), "OK");
    EXPECT_TRUE(PrefabsManager::isDone());
    ASSERT_NE(ShopManager::shopRegistry, nullptr);
    EXPECT_EQ(ShopManager::shopRegistry->goldAmount, 4321);
}

TEST_F(GameScenesTest, MainMenuFadesInWithItsMusicAndFirstRunNotices) {
    GameSettings::setLanguage(3);
    // Stored before the scene loads, and different from the default of 0.5, so a match below shows
    // that the music took its volume from the preference.
    Preferences::setFloat(GameSettings::MAIN_MENU_MUSIC_VOLUME_KEY, 0.8f);
    ASSERT_TRUE(SceneManager::loadScene("MainMenu"));
    engine.run(0.5f, kFrame);

    const auto* music = find("MainMenuMusic").getComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.8f);
    EXPECT_FLOAT_EQ(find("Phader").getComponent<UiImage>()->alpha(), 0.0f) << "faded in";

    // Both notices come up on a first run, the what's-new one in Spanish.
    EXPECT_TRUE(contentOf("FeedbackCallNotification").activeSelf());
    EXPECT_TRUE(contentOf("UpdatePopUp").activeSelf());
    // The text objects carry the language number in their names: language 3 shows Text3, and Text1
    // must not be found.
    EXPECT_TRUE(textOf("Text3").starts_with("Novedades"));
    EXPECT_EQ(GameObject::find("Text1"), nullptr) << "only the player's language is shown";

    // The second visit of the run shows neither.
    ASSERT_TRUE(SceneManager::loadScene("MainMenu"));
    engine.run(0.1f, kFrame);
    EXPECT_EQ(GameObject::find("Content"), nullptr);
    for (const char* slot : {"SettingsDialogSlot", "RewardedAdsSlot"})
        EXPECT_EQ(find(slot).parent(), &find("Canvas")) << slot;
}

TEST_F(GameScenesTest, MenuButtonsOpenTheirScenesWithTheHandOff) {
    struct Case {
        const char* button;
        const char* scene;
        bool easyMode;
    };
    const Case cases[] = {
        {"SandboxButton", "Sandbox", false},
        {"KranixCreatorButton", "Kranix Creator", false},
        {"KranixCreatorEasyModeButton", "Kranix Creator", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The static state starts out opposite to what the click should leave, so a button that
        // writes nothing fails. For KranixCreatorButton, easyMode is false, so EASY_MODE starts
        // true and has to be turned off.
        SandboxState::openMode = SandboxState::OpenMode::Campaign;
        SandboxState::currentCampaignName = "Campaign 2";
        CreatorState::EASY_MODE = !c.easyMode;
        ASSERT_TRUE(SceneManager::loadScene("MainMenu"));
        engine.run(0.1f, kFrame);
        find(c.button).getComponent<Button>()->click();
        // Brackets the fade-out: 0.2 s after the click the menu is still active, and by 0.4 s the
        // new scene must have replaced it.
        engine.run(0.2f, kFrame);
        EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu") << "still fading out";
        engine.run(0.2f, kFrame);
        EXPECT_EQ(SceneManager::activeSceneName(), c.scene);
        EXPECT_EQ(SandboxState::currentCampaignName, "");
        if (std::string(c.scene) == "Sandbox")
            EXPECT_EQ(SandboxState::openMode, SandboxState::OpenMode::Standard);
        else
            EXPECT_EQ(CreatorState::EASY_MODE, c.easyMode);
    }
}

TEST_F(GameScenesTest, MenuOpensTheSettingsDialogAndTheRewardedGoldOffer) {
    // A later visit: no notice covers the menu.
    FeedbackCallNotification::shown = true;
    Preferences::setInt("20-02-2026", 0);
    ASSERT_TRUE(SceneManager::loadScene("MainMenu"));
    engine.run(0.5f, kFrame);
    EXPECT_EQ(GameObject::find("SettingsMenu"), nullptr) << "closed until asked for";

    const Vector2 settingsButton = find("SettingsButton").getComponent<RectTransform>()->rect().center();
    // A real press, sent as move, down and up at the button's centre, goes through the event
    // system, unlike the direct click() calls. That is why the notices must be out of the way
    // first.
    EventSystem::current().pointerMove(settingsButton);
    EventSystem::current().pointerDown(settingsButton);
    EventSystem::current().pointerUp(settingsButton);
    engine.run(0.1f, kFrame);
    EXPECT_NE(GameObject::find("SettingsMenu"), nullptr);
    EXPECT_EQ(GameObject::find("MainMenuPanel"), nullptr) << "the dialog covers the menu";
    EXPECT_TRUE(find("ButtonPing").getComponent<AudioSource>()->isPlaying());

    find("RewardedGoldButton").getComponent<Button>()->click();
    engine.run(0.1f, kFrame);
    EXPECT_NE(GameObject::find("RewardForAdsMenuPopUp"), nullptr);
}

} // namespace
} // namespace kx
