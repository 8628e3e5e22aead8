/*
 * Builds the settings dialog over a main menu panel and works it by clicking, checking both the
 * texts shown and the settings behind them. SetUp makes the menu, the volume and the two audio
 * sources first, because the dialog is built with references to most of them. A click goes from a
 * path of child names to an object, to the middle of its rectangle, and then through one frame
 * before anything is read. Settings and texts are static, so they are reset around each test.
 */
#include "content/prefabs/SettingsDialogPrefab.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/text/LabelText.h"
#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Volume.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kx {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// The dialog as the main menu has it, clicked through with the pointer.
class SettingsDialogPrefabTest : public test::UiTest {
protected:
    void SetUp() override {
        // Both resets come before the scene is made, so the dialog starts from default settings
        // and an unloaded text table.
        GameSettings::resetForTests();
        TextRepo::resetForTests();

        auto& settings = GameObject::create("GameSettings").addComponent<GameSettings>();
        volume = &GameObject::create("PostProcessing").addComponent<Volume>();
        // Bloom starts off, so finding it on later proves that the click on its row reached this
        // volume.
        volume->setBloomEnabled(false);
        music = &GameObject::create("MenuMusic").addComponent<AudioSource>();
        ping = &GameObject::create("Ping").addComponent<AudioSource>();
        // With play on awake left on, the ping could be playing without a click, and the check on
        // it would prove nothing.
        ping->setPlayOnAwake(false);
        // Half a second is 30 frames at this step, so the ping is still playing when it is checked
        // one frame after the click.
        ping->setClip(AudioClip::create("ping", 0.5f));
        mainMenu = &panel("MainMenu", 0, 0, 1280, 720);
        dialog = &buildSettingsDialog(canvas, *mainMenu, settings, *music, *ping);
    }
    void TearDown() override {
        GameSettings::resetForTests();
        TextRepo::resetForTests();
    }

    // Down a path of child names from the dialog's root.
    GameObject& at(std::initializer_list<std::string_view> path) const {
        // Goes down one level per name, looking at direct children only and taking the first
        // match. {"Window", "AudioButton"} goes from the dialog to Window and then to its
        // AudioButton. Switched-off children are found too, so a closed tab can still be read.
        GameObject* object = dialog;
        for (std::string_view name : path) {
            GameObject* next = nullptr;
            for (size_t i = 0; i < object->childCount() && !next; ++i)
                if (object->child(i).name() == name)
                    next = &object->child(i);
            if (!next) {
                // A fatal assertion cannot be used in a function that returns a value. This
                // records the failure and hands back the deepest object reached, so the caller
                // still has a valid reference.
                ADD_FAILURE() << "no " << name << " under " << object->name();
                return *object;
            }
            object = next;
        }
        return *object;
    }
    GameObject& panelOf(const char* name) const { return at({"Window", name}); }
    static std::string textOf(GameObject& object) { return object.getComponent<Text>()->text(); }
    std::string valueOf(const char* panelName, const char* row) const {
        return textOf(at({"Window", panelName, row, "Value"}));
    }

    // A full click in the middle of the object, as the player gives it.
    void clickOn(GameObject& object) {
        // The click needs its target's panel to be open, so the tests switch to a tab before using
        // its arrows. The frame afterwards lets the texts and panels catch up.
        click(object.getComponent<RectTransform>()->rect().center());
        engine.runFrame(kFrame);
    }
    void clickArrow(const char* panelName, const char* row, const char* arrow) {
        clickOn(at({"Window", panelName, row, arrow}));
    }

    // Must stay declared above root: members are initialised in order of declaration, and root
    // refers to this folder's path.
    test::PersistentFolder folder;

    const std::string& root = folder.path();
    // These pointers own nothing; the scene holds the objects, and SetUp fills the pointers before
    // each test.
    Volume* volume = nullptr;
    AudioSource* music = nullptr;
    AudioSource* ping = nullptr;
    GameObject* mainMenu = nullptr;
    GameObject* dialog = nullptr;
};

TEST_F(SettingsDialogPrefabTest, TheDialogWaitsSwitchedOffUntilTheMenuOpensIt) {
    engine.runFrame(kFrame);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(mainMenu->activeInHierarchy());
    EXPECT_EQ(valueOf("GraphicsSettings", "ShadowsSetting"), "") << "no row has run yet";
}

TEST_F(SettingsDialogPrefabTest, EveryNameHasItsTextInAllTenLanguages) {
    // This look-up has to come first: it loads the table that the loop below reads directly.
    ASSERT_EQ(TextRepo::getTextInEnglish(1), "OK") << "the table loads at the first look-up";
    // The true includes inactive objects. The dialog is still switched off, so without it no label
    // would be found.
    const auto labels = dialog->getComponentsInChildren<LabelText>(true);
    EXPECT_EQ(labels.size(), 16u) << "ten row names, five tabs and OK";
    for (const LabelText* label : labels) {
        const auto it = TextRepo::textRepo().find(label->index);
        ASSERT_NE(it, TextRepo::textRepo().end()) << label->index;
        EXPECT_EQ(it->second.size(), 10u) << label->index;
    }
}

TEST_F(SettingsDialogPrefabTest, ClickingThroughEveryTab) {
    dialog->setActive(true);
    engine.runFrame(kFrame);
    // Nothing in the test hides the menu, so the dialog must do it on opening.
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(panelOf("GraphicsSettings").activeSelf());
    EXPECT_EQ(textOf(at({"Window", "GraphicsSettings", "ShadowsSetting", "Name"})), "Shadows");
    EXPECT_EQ(valueOf("GraphicsSettings", "ShadowsSetting"), "Off");
    EXPECT_EQ(valueOf("GraphicsSettings", "AntialiasingSetting"), "Off");

    // A left click from Off gives On, and the invert rows below reach On from either side: a
    // two-value row wraps round.
    clickArrow("GraphicsSettings", "ShadowsSetting", "LeftArrow");
    EXPECT_TRUE(GameSettings::areShadowsOn());
    EXPECT_EQ(valueOf("GraphicsSettings", "ShadowsSetting"), "On");
    EXPECT_TRUE(ping->isPlaying());
    clickArrow("GraphicsSettings", "AntialiasingSetting", "RightArrow");
    EXPECT_EQ(valueOf("GraphicsSettings", "AntialiasingSetting"), "x2");
    clickArrow("GraphicsSettings", "BloomSetting", "RightArrow");
    EXPECT_TRUE(volume->bloomEnabled()) << "the scene's volume, at once";

    clickOn(at({"Window", "AudioButton"}));
    EXPECT_FALSE(panelOf("GraphicsSettings").activeSelf());
    EXPECT_TRUE(panelOf("AudioSettings").activeSelf());
    clickArrow("AudioSettings", "MainMenuMusicVolumeSetting", "RightArrow");
    // One step up to 60% here and one step down to 40% below fit a start at 50% and steps of 10.
    EXPECT_EQ(valueOf("AudioSettings", "MainMenuMusicVolumeSetting"), "60%");
    // The source is changed straight away, before OK is clicked, and takes a fraction: 60% becomes
    // 0.6.
    EXPECT_NEAR(music->volume(), 0.6f, 1e-6f);
    clickArrow("AudioSettings", "BattleMusicVolumeSetting", "LeftArrow");
    EXPECT_EQ(valueOf("AudioSettings", "BattleMusicVolumeSetting"), "40%");

    clickOn(at({"Window", "CameraButton"}));
    // All four rows are clicked before any is read, so a click that disturbs another row would
    // show up.
    clickArrow("CameraSettings", "CameraMovementSpeed", "LeftArrow");
    clickArrow("CameraSettings", "CameraRotateSpeedSetting", "RightArrow");
    clickArrow("CameraSettings", "CameraXInvertSetting", "RightArrow");
    clickArrow("CameraSettings", "CameraYInvertSetting", "LeftArrow");
    EXPECT_EQ(valueOf("CameraSettings", "CameraMovementSpeed"), "90%");
    EXPECT_EQ(valueOf("CameraSettings", "CameraRotateSpeedSetting"), "110%");
    EXPECT_TRUE(GameSettings::isCameraXInvertOn());
    EXPECT_TRUE(GameSettings::isCameraYInvertOn());

    clickOn(at({"Window", "ControlsButton"}));
    EXPECT_TRUE(panelOf("ControlSettings").activeSelf());
    EXPECT_FALSE(panelOf("CameraSettings").activeSelf());

    clickOn(at({"Window", "LanguageButton"}));
    clickArrow("LanguageSettings", "LanguageSetting", "RightArrow");
    EXPECT_EQ(GameSettings::getLanguage(), 2);
    EXPECT_EQ(valueOf("LanguageSettings", "LanguageSetting"), "Deutsch");
    // The buttons change language at once, without the dialog being reopened.
    EXPECT_EQ(textOf(at({"Window", "GraphicsButton", "Text"})), "Grafik");
    EXPECT_EQ(textOf(at({"Window", "ControlsButton", "Text"})), "Steuerung");
    EXPECT_EQ(textOf(at({"Window", "OkButton", "Text"})), "OK");

    // Zeroed so that the 200 found after the click can only come from closing with OK, now that
    // shadows are on.
    RenderSettings::setShadowDistance(0.0f);
    clickOn(at({"Window", "OkButton"}));
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(RenderSettings::shadowDistance(), 200.0f);

    // Open again: the graphics tab, with the names now in German.
    dialog->setActive(true);
    engine.runFrame(kFrame);
    // The dialog was closed on the language tab, so this shows that opening returns to graphics
    // instead of the last tab used.
    EXPECT_TRUE(panelOf("GraphicsSettings").activeSelf());
    EXPECT_FALSE(panelOf("LanguageSettings").activeSelf());
    // This row was hidden when the language changed, so it must pick up the new texts by the time
    // it is shown again.
    EXPECT_EQ(textOf(at({"Window", "GraphicsSettings", "ShadowsSetting", "Name"})), "Schatten");
    EXPECT_EQ(valueOf("GraphicsSettings", "ShadowsSetting"), "An");
}

TEST_F(SettingsDialogPrefabTest, TheOpenTabsButtonIsTheSelectedOne) {
    const char* buttons[] = {"GraphicsButton", "AudioButton", "ControlsButton", "CameraButton",
                             "LanguageButton"};
    // Checks all five buttons, not just the chosen one, so a former tab left looking selected
    // fails too. Since chosen is a string_view, the names are compared by content and not by
    // pointer.
    auto expectSelected = [&](std::string_view chosen) {
        for (const char* name : buttons)
            EXPECT_EQ(at({"Window", name}).getComponent<Animator>()->currentStateName(),
                      name == chosen ? "Selected" : "Init")
                << chosen << ": " << name;
    };
    // The second round matters most: it opens after a close on the language tab, so the selection
    // has to go back to graphics.
    for (int opening = 0; opening < 2; ++opening) {
        dialog->setActive(true);
        engine.runFrame(kFrame);
        expectSelected("GraphicsButton");
        for (const char* chosen : {"CameraButton", "LanguageButton"}) {
            clickOn(at({"Window", chosen}));
            expectSelected(chosen);
        }
        clickOn(at({"Window", "OkButton"}));
    }
}

} // namespace
} // namespace kx
