/*
 * Drives the settings dialog from its rows up to the whole pop-up, by calling the click handlers
 * directly. A click on a row changes the value stored through GameSettings, rewrites the label and
 * plays the shared click sound; some rows also pass the value on to the music, the bloom volume or
 * the tab labels. The pop-up switches between five tabs and applies the graphics settings when it
 * closes. Each fixture builds its objects switched off, fills in their links and only then
 * switches them on, since that is when they first read their fields.
 */
#include "foundation/settings/GameSettings.h"
#include "foundation/settings/SettingRows.h"
#include "foundation/settings/SettingsPopUp.h"
#include "foundation/text/TextRepo.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Volume.h"
#include "platform/ui/Text.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

class SettingsDialogTest : public ::testing::Test {
protected:
    // The resets come first, so that the component created here counts as the first of a run and
    // stores the defaults, among them language 1, whose English texts several tests expect. The
    // sound must not play on awake, or clicked() would report a click nobody made.
    void SetUp() override {
        GameSettings::resetForTests();
        TextRepo::resetForTests();
        gameSettings = &GameObject::create("Settings").addComponent<GameSettings>();
        ping = &GameObject::create("Ping").addComponent<AudioSource>();
        ping->setPlayOnAwake(false);
        ping->setClip(AudioClip::create("ping", 0.5f));
    }
    void TearDown() override {
        GameSettings::resetForTests();
        TextRepo::resetForTests();
    }

    // A row as the dialog has it: the value label in a child, shown once the row is switched on.
    template <typename Row>
    Row& makeRow(const std::function<void(Row&)>& wire = {}) {
        GameObject& object = GameObject::create("Row");
        // Switching the object on makes the row show its value, so the sound, the label and
        // whatever wire() sets must be in place before that.
        object.setActive(false);
        auto& row = object.addComponent<Row>();
        row.buttonPing = ping;
        row.value = GameObject::create("Value", object).addComponent<Text>();
        // Calling an empty std::function would throw, and empty is the default here.
        if (wire)
            wire(row);
        object.setActive(true);
        return row;
    }

    static std::string shown(const SettingRow& row) { return row.value->text(); }

    // The click sound started by the last call (and rewound for the next).
    bool clicked() {
        // Stopping the sound after reading its state makes each call answer only for the time
        // since the previous one.
        const bool playing = ping->isPlaying();
        ping->stop();
        return playing;
    }

    // Declared before the engine, so that the folder is there when the engine starts and is
    // removed only after the engine is gone.
    test::PersistentFolder folder;

    const std::string& root = folder.path();
    Engine engine;
    GameSettings* gameSettings = nullptr;
    AudioSource* ping = nullptr;
};

// ---- percent rows ----

struct PercentCase {
    const char* name;
    // The row is built on demand, because a test first has to store the value the row will show.
    std::function<ArrowSettingRow&()> make;
    float (*get)();
    void (*set)(float);
    // The ends are fractions as stored, so 0.5 to 2.0 is shown as 50% to 200%.
    float min;
    float max;
};

class PercentRowTest : public SettingsDialogTest {
protected:
    template <typename Row>
    std::function<ArrowSettingRow&()> maker() {
        // The explicit return type turns four different row classes into one base reference, so
        // that they fit one table. The lambda keeps a pointer to the fixture and must not outlive
        // the test.
        return [this]() -> ArrowSettingRow& { return makeRow<Row>(); };
    }

    std::vector<PercentCase> cases() {
        return {
            {"battle music", maker<BattleMusicVolumeSetting>(), &GameSettings::getBattleMusicVolume,
             &GameSettings::setBattleMusicVolume, 0.0f, 1.0f},
            {"menu music", maker<MainMenuMusicVolumeSetting>(), &GameSettings::getMainMenuMusicVolume,
             &GameSettings::setMainMenuMusicVolume, 0.0f, 1.0f},
            {"camera movement", maker<CameraMovementSpeed>(), &GameSettings::getCamMovementSpeed,
             &GameSettings::setCamMovementSpeed, 0.5f, 2.0f},
            {"camera rotation", maker<CameraRotateSpeedSetting>(), &GameSettings::getCamRotateSpeed,
             &GameSettings::setCamRotateSpeed, 0.5f, 2.0f},
        };
    }
};

TEST_F(PercentRowTest, ArrowsStepByATenthAndStopAtEitherEnd) {
    for (const PercentCase& c : cases()) {
        SCOPED_TRACE(c.name);
        c.set(1.0f);
        ArrowSettingRow& row = c.make();
        EXPECT_EQ(shown(row), "100%");

        // Adding 0.5 rounds to the nearest whole number, so float error cannot cost a step: a
        // lower end of 0.5 gives 5.5 and so 5 clicks, a lower end of 0 gives 10.5 and so 10.
        const int leftSteps = static_cast<int>((1.0f - c.min) * 10.0f + 0.5f);
        for (int i = 0; i < leftSteps; ++i)
            row.processLeftArrowClick();
        // Repeated steps of a tenth gather float error, so this check has a tolerance. One more
        // click must land on the end itself, which is why the next one is exact.
        EXPECT_NEAR(c.get(), c.min, 1e-5f) << "after " << leftSteps << " left clicks";
        EXPECT_EQ(shown(row), std::to_string(static_cast<int>(c.min * 100.0f)) + "%");
        row.processLeftArrowClick();
        EXPECT_EQ(c.get(), c.min) << "no lower than the end";
        EXPECT_EQ(shown(row), std::to_string(static_cast<int>(c.min * 100.0f)) + "%");

        // Twenty clicks are more than enough for both ranges: 0.5 to 2.0 takes 15 steps and 0 to 1
        // takes 10.
        for (int i = 0; i < 20; ++i)
            row.processRightArrowClick();
        EXPECT_EQ(c.get(), c.max) << "no higher than the end";
        EXPECT_EQ(shown(row), std::to_string(static_cast<int>(c.max * 100.0f)) + "%");
        EXPECT_TRUE(clicked());
    }
}

TEST_F(PercentRowTest, EveryClickPlaysTheSoundStoresAndShows) {
    for (const PercentCase& c : cases()) {
        SCOPED_TRACE(c.name);
        c.set(1.0f);
        ArrowSettingRow& row = c.make();
        EXPECT_FALSE(clicked()) << "showing the row is silent";
        row.processRightArrowClick();
        EXPECT_TRUE(clicked());
        // The two kinds of row part here. A speed goes from 1.0 to 1.1 and back to 100%, while a
        // volume is already at its upper end, stays at 1.0 and then drops to 90%.
        EXPECT_NEAR(c.get(), std::min(1.1f, c.max), 1e-6f) << "stored at once";
        EXPECT_EQ(shown(row), c.max > 1.0f ? "110%" : "100%");
        row.processLeftArrowClick();
        EXPECT_TRUE(clicked());
        EXPECT_EQ(shown(row), c.max > 1.0f ? "100%" : "90%");
    }
}

TEST_F(PercentRowTest, ThePercentIsTheNearestWholeNumberWithHalvesToEven) {
    struct Case {
        float stored;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5
    // up to 38, the even neighbour each time. 0.006 is 0.6 percent and shows as 1%, where cutting
    // off the fraction would show 0%.
    const Case shownAs[] = {{0.70000005f, "70%"}, {0.5f, "50%"},  {1.2f, "120%"}, {0.125f, "12%"},
                            {0.375f, "38%"},      {0.006f, "1%"}, {0.0f, "0%"}};
    for (const Case& c : shownAs) {
        GameSettings::setBattleMusicVolume(c.stored);
        EXPECT_EQ(shown(makeRow<BattleMusicVolumeSetting>()), c.text) << c.stored;
    }
}

TEST_F(SettingsDialogTest, SteppedVolumesDriftButShowWholeTenths) {
    GameSettings::setBattleMusicVolume(0.0f);
    auto& row = makeRow<BattleMusicVolumeSetting>();
    // A tenth has no exact float form, so the stored sum can be slightly off after some steps.
    // Cutting off the fraction could then show one percent too little; rounding keeps the label at
    // whole tenths.
    for (int i = 1; i <= 10; ++i) {
        row.processRightArrowClick();
        EXPECT_EQ(shown(row), std::to_string(i * 10) + "%");
    }
}

TEST_F(SettingsDialogTest, MenuMusicFollowsItsVolumeAtOnce) {
    auto& music = GameObject::create("Music").addComponent<AudioSource>();
    music.setVolume(1.0f);
    GameSettings::setMainMenuMusicVolume(0.5f);
    auto& row = makeRow<MainMenuMusicVolumeSetting>([&](auto& r) { r.mainMenuMusicAudioSource = music; });
    // The stored volume is 0.5 here while the source still plays at 1.0, so the row must not have
    // touched it yet.
    EXPECT_EQ(music.volume(), 1.0f) << "showing the row changes nothing";
    row.processRightArrowClick();
    EXPECT_EQ(music.volume(), GameSettings::getMainMenuMusicVolume());
    EXPECT_NEAR(music.volume(), 0.6f, 1e-6f);
    // The stored value is already at the lower end, so the click cannot change it. The source must
    // still go from 0.6 to 0, which shows that the volume is passed on at every click and not just
    // when it changes.
    GameSettings::setMainMenuMusicVolume(0.0f);
    row.processLeftArrowClick();
    EXPECT_EQ(music.volume(), 0.0f);
}

// ---- on-off rows ----

TEST_F(SettingsDialogTest, OnOffRowsSwitchOnEitherArrowAndShowTexts68And69) {
    struct Case {
        const char* name;
        std::function<ToggleSettingRow&()> make;
        bool (*isOn)();
        std::string_view key;
    };
    const Case cases[] = {
        {"shadows", [&]() -> ToggleSettingRow& { return makeRow<ShadowsSetting>(); },
         &GameSettings::areShadowsOn, GameSettings::SHADOWS_KEY},
        {"bloom", [&]() -> ToggleSettingRow& { return makeRow<BloomSetting>(); }, &GameSettings::isBloomOn,
         GameSettings::BLOOM_KEY},
        {"camera x", [&]() -> ToggleSettingRow& { return makeRow<CameraXInvertSetting>(); },
         &GameSettings::isCameraXInvertOn, GameSettings::CAMERA_X_INVERT_KEY},
        {"camera y", [&]() -> ToggleSettingRow& { return makeRow<CameraYInvertSetting>(); },
         &GameSettings::isCameraYInvertOn, GameSettings::CAMERA_Y_INVERT_KEY},
    };
    // Read in the default language. The two assertions make sure the texts are real and different,
    // as the comparisons below would mean nothing if both were the same.
    const std::string on = TextRepo::getTextTranslation(68);
    const std::string off = TextRepo::getTextTranslation(69);
    ASSERT_EQ(on, "On");
    ASSERT_EQ(off, "Off");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::setInt(c.key, 0);
        ToggleSettingRow& row = c.make();
        EXPECT_EQ(shown(row), off);
        // The arrows have no direction in these rows: left switches on from off, right switches
        // off again, and process() does the same as either arrow.
        row.processLeftArrowClick();
        EXPECT_TRUE(clicked());
        EXPECT_TRUE(c.isOn());
        EXPECT_EQ(shown(row), on);
        row.processRightArrowClick();
        EXPECT_FALSE(c.isOn());
        EXPECT_EQ(shown(row), off);
        row.process();
        EXPECT_TRUE(clicked());
        EXPECT_EQ(shown(row), on);

        // A stray stored value reads as off, so a click switches it on.
        Preferences::setInt(c.key, 2);
        // The value was changed behind the row's back, so the label has to be refreshed by hand.
        row.setValueText();
        EXPECT_EQ(shown(row), off);
        row.process();
        EXPECT_EQ(Preferences::getInt(c.key), 1);
    }
}

TEST_F(SettingsDialogTest, OnOffTextsFollowTheLanguage) {
    // The language must be set before the row is made, because the row picks its text when it is
    // switched on.
    GameSettings::setLanguage(2);
    EXPECT_EQ(shown(makeRow<ShadowsSetting>()), "Aus");
}

TEST_F(SettingsDialogTest, BloomIsSetOnTheVolumeAtTheClickOnly) {
    auto& volume = GameObject::create("PostProcessing").addComponent<Volume>();
    volume.setBloomEnabled(false);
    GameSettings::setBloomOn();
    auto& row = makeRow<BloomSetting>([&](auto& r) { r.postProcessingVolume = volume; });
    // Running a frame lets the row start as well, so the check below covers start-up and not only
    // switching on.
    engine.runFrame(0.02f);
    EXPECT_EQ(shown(row), "On");
    EXPECT_FALSE(volume.bloomEnabled()) << "showing the row does not apply it";
    // This click switches the stored setting from on to off, and the volume was off before. It is
    // the second click, back to on, that proves the volume follows.
    row.processRightArrowClick();
    EXPECT_FALSE(GameSettings::isBloomOn());
    EXPECT_FALSE(volume.bloomEnabled());
    row.processLeftArrowClick();
    EXPECT_TRUE(volume.bloomEnabled());
    EXPECT_TRUE(RenderSettings::bloomEnabled());
}

TEST_F(SettingsDialogTest, BloomWithoutAVolumeTakesTheScenesWhenItStarts) {
    auto& volume = GameObject::create("PostProcessing").addComponent<Volume>();
    GameSettings::setBloomOn();
    // No volume is wired in, so the row has to find the one in the scene during the first frame.
    auto& row = makeRow<BloomSetting>();
    engine.runFrame(0.02f);
    EXPECT_EQ(row.postProcessingVolume.get(), &volume);
    // Bloom is stored as on, so this one click turns it off, on the volume that was found as well.
    row.process();
    EXPECT_FALSE(volume.bloomEnabled());
}

// ---- anti-aliasing ----

TEST_F(SettingsDialogTest, AntiAliasingStepsThroughTheSampleCounts) {
    struct Case {
        int stored;
        int direction;
        int after;
        const char* text;
    };
    // The upper row climbs through 0, 2, 4 and 8, the lower one comes back down. The last case of
    // each repeats the end, where the value stays but the click still sounds and the label is
    // still written.
    const Case cases[] = {
        {0, +1, 2, "x2"}, {2, +1, 4, "x4"}, {4, +1, 8, "x8"},  {8, +1, 8, "x8"},
        {8, -1, 4, "x4"}, {4, -1, 2, "x2"}, {2, -1, 0, "Off"}, {0, -1, 0, "Off"},
    };
    // One row serves all the cases while the stored count changes underneath it, so each click has
    // to start from the stored value and not from one the row remembers.
    auto& row = makeRow<AntialiasingSetting>();
    for (const Case& c : cases) {
        GameSettings::setAntiAliasing(c.stored);
        c.direction > 0 ? row.processRightArrowClick() : row.processLeftArrowClick();
        EXPECT_TRUE(clicked());
        EXPECT_EQ(GameSettings::getAntiAliasing(), c.after) << c.stored << " " << c.direction;
        EXPECT_EQ(shown(row), c.text) << c.stored << " " << c.direction;
    }
}

TEST_F(SettingsDialogTest, AnOddSampleCountIsLeftAloneAndKeepsTheLabel) {
    GameSettings::setAntiAliasing(3);
    auto& row = makeRow<AntialiasingSetting>();
    EXPECT_EQ(shown(row), "");
    // A made-up label is planted because an empty one could not tell "left alone" from "cleared".
    // Both clicks must keep it, along with the stored 3.
    row.value->setText("x4");
    row.processRightArrowClick();
    row.processLeftArrowClick();
    EXPECT_EQ(GameSettings::getAntiAliasing(), 3);
    EXPECT_EQ(shown(row), "x4");
}

// ---- language ----

class LanguageRowTest : public SettingsDialogTest {
protected:
    LanguageSetting& languageRow() {
        // The numbers fix the order in which dialogLabels() returns the texts: graphics, audio,
        // controls, camera, language, OK. The expected lists below follow it.
        return makeRow<LanguageSetting>([&](LanguageSetting& r) {
            r.graphicsButtonText = label(0);
            r.audioButtonText = label(1);
            r.controlsButtonText = label(2);
            r.cameraButtonText = label(3);
            r.languageButtonText = label(4);
            r.okButtonText = label(5);
        });
    }
    Text& label(size_t i) {
        labels[i] = &GameObject::create("Label").addComponent<Text>();
        return *labels[i];
    }
    std::vector<std::string> dialogLabels() const {
        std::vector<std::string> texts;
        for (const Text* t : labels)
            texts.push_back(t->text());
        return texts;
    }

    // The pointers are null until languageRow() has run, so dialogLabels() may only be called
    // after it.
    std::array<Text*, 6> labels{};
};

TEST_F(LanguageRowTest, EachLanguageShowsItsOwnName) {
    const char* names[] = {"English", "Deutsch", "Español", "Português", "Français",
                           "한국인",  "日本語",  "中国人",  "Italiano",  "Русский"};
    auto& row = languageRow();
    for (int language = 1; language <= 10; ++language) {
        // The language is passed in directly and nothing is stored. Languages count from 1, hence
        // the minus one for the name.
        row.setValueText(language);
        EXPECT_EQ(shown(row), names[language - 1]);
    }
    // The loop above ended with language 10, so its name is what must still be there after each
    // number out of range.
    for (int other : {0, 11, -1}) {
        row.setValueText(other);
        EXPECT_EQ(shown(row), "Русский") << other << " leaves the label as it was";
    }
}

TEST_F(LanguageRowTest, ArrowsStopAtTheFirstAndLastLanguage) {
    GameSettings::setLanguage(1);
    auto& row = languageRow();
    row.processLeftArrowClick();
    EXPECT_TRUE(clicked());
    EXPECT_EQ(GameSettings::getLanguage(), 1);
    EXPECT_EQ(shown(row), "English");

    // Stored without telling the row, whose label still says English. The click at the upper end
    // leaves the number at 10 but has to bring the label up to date.
    GameSettings::setLanguage(10);
    row.processRightArrowClick();
    EXPECT_EQ(GameSettings::getLanguage(), 10);
    EXPECT_EQ(shown(row), "Русский");
}

TEST_F(LanguageRowTest, AClickRelabelsTheTabsAndOkInTheNewLanguage) {
    GameSettings::setLanguage(1);
    auto& row = languageRow();
    EXPECT_EQ(dialogLabels(), (std::vector<std::string>(6, ""))) << "showing the row relabels nothing";
    row.processRightArrowClick();
    EXPECT_EQ(shown(row), "Deutsch");
    EXPECT_EQ(dialogLabels(),
              (std::vector<std::string>{"Grafik", "Audio", "Steuerung", "Kamera", "Sprache", "OK"}));
    // The second click goes from language 2 to 3, so the labels must follow each step and not just
    // the first.
    row.processRightArrowClick();
    EXPECT_EQ(dialogLabels(),
              (std::vector<std::string>{"Gráficos", "Audio", "Controles", "Cámara", "Idioma", "Aceptar"}));
    // At the end nothing changes, yet the labels are written again in the same language.
    GameSettings::setLanguage(10);
    row.processRightArrowClick();
    EXPECT_EQ(dialogLabels(),
              (std::vector<std::string>{"Графика", "Звук", "Управление", "Камера", "Язык", "ОК"}));
}

// ---- the dialog ----

AnimatorControllerRef tabController() {
    // A bare controller with one layer and two states and no transitions. The state names are the
    // ones expectTab() looks for.
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    AnimatorState init;
    init.name = "Init";
    AnimatorState selected;
    selected.name = "Selected";
    layer.states = {init, selected};
    controller->layers.push_back(layer);
    return controller;
}

class SettingsPopUpTest : public SettingsDialogTest {
protected:
    // The base set-up has to run first, because the pop-up is given the ping and gameSettings it
    // creates.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        mainMenu = &GameObject::create("MainMenu");
        dialog = &GameObject::create("SettingsMenu");
        // Switched off while it is being built, so the pop-up does not open before its fields are
        // filled. The tests open it with setActive(true).
        dialog->setActive(false);
        const AnimatorControllerRef controller = tabController();
        for (size_t i = 0; i < 5; ++i) {
            buttons[i] = &GameObject::create("Tab", *dialog).addComponent<Animator>();
            buttons[i]->controller = controller;
        }
        for (size_t i = 0; i < 5; ++i)
            panels[i] = &GameObject::create("Panel", *dialog);
        // After the tab buttons, as the scene has it.
        popUp = &GameObject::create("SettingsPopUp", *dialog).addComponent<SettingsPopUp>();
        popUp->buttonPing = ping;
        // Buttons and panels share one numbering, 0 graphics, 1 audio, 2 controls, 3 camera, 4
        // language. expectTab() depends on the same index meaning the same tab in both arrays.
        popUp->graphicsButton = buttons[0];
        popUp->audioButton = buttons[1];
        popUp->controlsButton = buttons[2];
        popUp->cameraButton = buttons[3];
        popUp->languageButton = buttons[4];
        popUp->graphicsSettings = panels[0];
        popUp->audioSettings = panels[1];
        popUp->controlSettings = panels[2];
        popUp->cameraSettings = panels[3];
        popUp->languageSettings = panels[4];
        popUp->settingsMenu = dialog;
        popUp->mainMenu = mainMenu;
        popUp->gameSettings = gameSettings;
    }

    // Which tab shows: its panel alone, its button alone "Selected", the others "Init".
    void expectTab(size_t shownTab) const {
        for (size_t i = 0; i < 5; ++i) {
            // All five tabs are checked, not just the one that shows, so a panel left open or a
            // button left selected fails too.
            EXPECT_EQ(panels[i]->activeSelf(), i == shownTab) << "panel " << i;
            EXPECT_EQ(buttons[i]->currentStateName(), i == shownTab ? "Selected" : "Init") << "tab " << i;
        }
    }

    GameObject* mainMenu = nullptr;
    GameObject* dialog = nullptr;
    std::array<Animator*, 5> buttons{};
    std::array<GameObject*, 5> panels{};
    SettingsPopUp* popUp = nullptr;
};

TEST_F(SettingsPopUpTest, OpeningCoversTheMenuAndShowsTheGraphicsTabSilently) {
    dialog->setActive(true);
    EXPECT_FALSE(mainMenu->activeSelf());
    expectTab(0);
    // Opening selects the graphics tab as a click on its button would, but without the sound.
    EXPECT_FALSE(clicked());
}

TEST_F(SettingsPopUpTest, EachTabButtonShowsItsTabWithAClick) {
    SettingsPopUp& p = *popUp;
    const std::array<std::function<void()>, 5> select = {
        [&] { p.selectGraphics(); }, [&] { p.selectAudio(); }, [&] { p.selectControls(); },
        [&] { p.selectCamera(); }, [&] { p.selectLanguage(); }};
    dialog->setActive(true);
    // The order jumps around so that tabs are left in both directions. The last 0 selects the tab
    // already showing, which must still click and stay selected.
    for (size_t tab : {3u, 1u, 4u, 2u, 0u, 0u}) {
        select[tab]();
        EXPECT_TRUE(clicked());
        expectTab(tab);
    }
}

TEST_F(SettingsPopUpTest, ReopeningShowsTheGraphicsTabWhateverWasShown) {
    dialog->setActive(true);
    popUp->selectLanguage();
    popUp->closeSettingsMenu();
    // Every panel is switched on while the dialog is closed. Reopening must then hide all the
    // others, and hiding only the tab shown last would not be enough.
    for (GameObject* panel : panels)
        panel->setActive(true);
    dialog->setActive(true);
    expectTab(0);
}

TEST_F(SettingsPopUpTest, ClosingGoesBackToTheMenuAndAppliesTheGraphicsSettings) {
    GameSettings::setShadowsOn();
    GameSettings::setAntiAliasing(4);
    // Both values differ from the results expected after closing, 200 and 1, so closing really has
    // to write them. The stored sample count of 4 is not applied.
    RenderSettings::setShadowDistance(30.0f);
    RenderSettings::setMsaaSampleCount(4);
    dialog->setActive(true);
    popUp->closeSettingsMenu();
    EXPECT_TRUE(clicked());
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_EQ(RenderSettings::shadowDistance(), 200.0f) << "applied though unchanged";
    EXPECT_EQ(RenderSettings::msaaSampleCount(), 1);

    // A second round with shadows off shows that closing reads the setting anew each time: the
    // distance goes from 200 to 0.
    GameSettings::setShadowsOff();
    dialog->setActive(true);
    popUp->closeSettingsMenu();
    EXPECT_EQ(RenderSettings::shadowDistance(), 0.0f);
}

} // namespace
} // namespace kx
