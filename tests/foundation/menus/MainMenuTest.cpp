/*
 * Drives the main menu, its pop-ups and the timed return to the menu frame by frame, checking
 * which scene loads, when, and what state it is handed. The fixture registers scene callbacks that
 * write loadedScene and loadedAt; runFor watches loadedAt and stops at a load, so forgetLoads must
 * run before a further load can be observed. Menu builds and wires a complete menu, and the tests
 * run one frame to start it before pressing buttons. The hand-off lives in static state that
 * outlasts a test, so tests set the values they depend on first.
 */
#include "foundation/core/CreatorState.h"
#include "foundation/core/SandboxState.h"
#include "foundation/dev/SandBoxTest.h"
#include "foundation/menus/FeedbackCallNotification.h"
#include "foundation/menus/ForceTakerBackToMainMenu.h"
#include "foundation/menus/GoldVaultDisplay.h"
#include "foundation/menus/MainMenuMainScript.h"
#include "foundation/menus/UpdatePopUp.h"
#include "foundation/menus/UploadToWorkshopPopUp.h"
#include "foundation/progress/ShopManager.h"
#include "foundation/settings/GameSettings.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

// All timing is measured in these steps; kLoadSlack is three and a half of them, the half leaving
// room for rounding.
constexpr float kFrame = 0.01f;
constexpr float kLoadSlack = 0.035f; // the wait's last frame and the load in the next one

// File-wide because the scene callbacks capture nothing but the scene's name. A negative loadedAt
// means that no scene has loaded since the last forgetLoads.
std::string loadedScene;
float loadedAt = -1.0f;

// Empty fade states: the tests only ask which one is playing.
AnimatorControllerRef faderStates() {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    for (const char* name : {"Idle", "PhadeIn0_25", "PhadeOut0_25"}) {
        AnimatorState state;
        state.name = name;
        // As long as the fades the state names refer to, 0.25 s.
        state.length = 0.25f;
        layer.states.push_back(std::move(state));
    }
    controller->layers.push_back(std::move(layer));
    return controller;
}

Animator& fader() {
    auto& animator = GameObject::create("Phader").addComponent<Animator>();
    animator.controller = faderStates();
    return animator;
}

AudioSource& sound(const std::string& name, bool music) {
    auto& source = GameObject::create(name).addComponent<AudioSource>();
    // With automatic playing off, a click heard later can only come from a button press. The music
    // is started by hand below, and its 120 s clip outlasts the tests.
    source.setPlayOnAwake(false);
    source.setLoop(music);
    source.setClip(AudioClip::create(name, music ? 120.0f : 0.2f));
    if (music)
        source.play();
    return source;
}

// A main menu built as its scene wires it, in the active scene.
struct Menu {
    AudioSource& ping = sound("ButtonPing", false);
    AudioSource& music = sound("MenuMusic", true);
    Animator& phader = fader();
    GameObject& loading = GameObject::create("LoadingScreen");
    // Members are initialised in the order they are declared, so box has to stand above vault,
    // which adds a component to it.
    GameObject& box = GameObject::create("GoldVault");
    GoldVaultDisplay& vault = box.addComponent<GoldVaultDisplay>();
    MainMenuMainScript& script = GameObject::create("MainMenu").addComponent<MainMenuMainScript>();

    Menu() {
        // The parts are assigned after the components were added, so the wiring must be finished
        // before the first frame, in which the menu fills the vault and starts the fade.
        vault.background = &box.addComponent<RectTransform>();
        vault.amountText = &GameObject::create("Amount", box).addComponent<Text>();
        vault.gold = GameObject::create("Gold", box).transform();
        vault.button = GameObject::create("Button", box).transform();
        // Hidden at first, so that its appearance marks the end of the fade.
        loading.setActive(false);
        script.buttonPing = &ping;
        script.mainMenuMusic = &music;
        script.phader = &phader;
        script.loadingScreen = &loading;
        script.goldVaultDisplay = &vault;
    }
};

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::resetForTests();
        GameObject::create("Settings").addComponent<GameSettings>();
        // An empty registry is put in place directly, without a ShopManager, so the gold shown is
        // what the test sets and not what a file holds.
        ShopManager::shopRegistry = std::make_shared<ShopRegistry>();
        // The lambda copies the pointer, which stays valid after the loop because it points to a
        // string literal.
        for (const char* scene : {"MainMenu", "Sandbox", "Kranix Creator"})
            SceneManager::registerScene(scene, [scene] {
                loadedScene = scene;
                loadedAt = Time::time();
            });
        forgetLoads();
    }
    // The registry is static and would otherwise carry its gold into the next test.
    void TearDown() override { ShopManager::shopRegistry = nullptr; }

    static void forgetLoads() {
        // Both values are reset together: runFor would return without running a frame while
        // loadedAt still held an earlier load.
        loadedScene.clear();
        loadedAt = -1.0f;
    }
    // Frames until seconds have passed or a scene loaded.
    void runFor(float seconds) {
        const float end = Time::time() + seconds;
        // The half frame absorbs rounding in the summed time: for 0.1 s, ten frames run and not an
        // eleventh when the sum falls just short of the end.
        while (Time::time() + kFrame / 2 < end && loadedAt < 0)
            engine.runFrame(kFrame);
    }

    Engine engine;
    test::PersistentFolder folder;
    const std::string& root = folder.path();
};

// ---- the main menu ----

TEST_F(MainMenuTest, MenuStartShowsTheStoredGoldSetsTheMusicVolumeAndFadesIn) {
    GameSettings::setMainMenuMusicVolume(0.3f);
    ShopManager::shopRegistry->overrideGoldAmount(1234);
    // Hidden beforehand, so the visibility check below proves that the menu turned the cursor on.
    Input::setCursorVisible(false);
    Menu menu;
    engine.runFrame(kFrame);
    EXPECT_EQ(menu.vault.amountText->text(), "1234");
    EXPECT_EQ(menu.vault.background->sizeDelta(), Vector2(910, 207)) << "four digits take the widest box";
    EXPECT_FLOAT_EQ(menu.music.volume(), 0.3f);
    EXPECT_TRUE(menu.phader.isCurrentState("PhadeIn0_25"));
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Confined);
    EXPECT_TRUE(Input::cursorVisible());
}

// What an earlier campaign left behind.
void leaveCampaignHandOff() {
    // Each value differs from what the standard mode writes, so a field that the sandbox button
    // forgets to overwrite fails its check.
    SandboxState::openMode = SandboxState::OpenMode::Campaign;
    SandboxState::mapKey = "Map 3";
    SandboxState::currentCampaignName = "Campaign 1";
    SandboxState::campaignInstructions = "Instructions/Campaign1Map3";
    SandboxState::budget = 500;
}

TEST_F(MainMenuTest, OpenButtonsWriteTheHandOffThenLoadTheirSceneAfterTheFade) {
    struct Case {
        const char* name;
        std::function<void(MainMenuMainScript&)> press;
        // For the robot editor this is the opposite of the value the button must write, so a flag
        // left unwritten is noticed. For the sandbox it is true and has to stay true.
        bool easyBefore;
        const char* scene;
        std::function<void()> expectHandOff;
    };
    const Case cases[] = {
        {"sandbox", [](MainMenuMainScript& m) { m.loadSandboxInStandardModeButton(); }, true, "Sandbox",
         [] {
             EXPECT_EQ(SandboxState::openMode, SandboxState::OpenMode::Standard);
             EXPECT_EQ(SandboxState::mapKey, "DummyMapKey");
             EXPECT_EQ(SandboxState::currentCampaignName, "");
             EXPECT_EQ(SandboxState::campaignInstructions, "") << "no instructions";
             EXPECT_EQ(SandboxState::budget, 1000000);
             EXPECT_TRUE(CreatorState::EASY_MODE) << "the editor's flag is left alone";
         }},
        {"robot editor", [](MainMenuMainScript& m) { m.loadKranixCreatorButton(false); }, true,
         "Kranix Creator",
         [] {
             EXPECT_FALSE(CreatorState::EASY_MODE);
             EXPECT_EQ(SandboxState::currentCampaignName, "");
             EXPECT_EQ(SandboxState::openMode, SandboxState::OpenMode::Campaign)
                 << "only the name is cleared";
             EXPECT_EQ(SandboxState::mapKey, "Map 3");
         }},
        {"robot editor in easy mode", [](MainMenuMainScript& m) { m.loadKranixCreatorButton(true); }, false,
         "Kranix Creator",
         [] {
             EXPECT_TRUE(CreatorState::EASY_MODE);
             EXPECT_EQ(SandboxState::currentCampaignName, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the load of the previous case would end each runFor of this one at once.
        forgetLoads();
        Menu menu; // in the scene the previous case loaded
        engine.runFrame(kFrame);
        // Set after the menu's first frame, so that whatever changes from here on is the work of
        // the button.
        leaveCampaignHandOff();
        CreatorState::EASY_MODE = c.easyBefore;
        const float pressedAt = Time::time();
        c.press(menu.script);
        // Checked before another frame runs: the press itself has to write the hand-off, not the
        // later load.
        c.expectHandOff();
        EXPECT_TRUE(menu.ping.isPlaying());
        EXPECT_TRUE(menu.music.isPaused());
        EXPECT_TRUE(menu.phader.isCurrentState("PhadeOut0_25"));

        // Still inside the fade, so neither the loading screen nor the new scene may be there yet.
        runFor(0.2f);
        EXPECT_FALSE(menu.loading.activeSelf()) << "the screen shows once the fade is over";
        // Stops at whichever comes first, the loading screen or the load. A load that came first
        // would leave loadedAt set and fail the order check below.
        while (loadedAt < 0 && !menu.loading.activeSelf())
            engine.runFrame(kFrame);
        EXPECT_GE(Time::time(), pressedAt + MainMenuMainScript::FADE_SECONDS - 1e-3f);
        EXPECT_LT(loadedAt, 0.0f) << "the loading screen shows before the load";
        // The wait ends early at the load, and the last check then holds the load time to the fade
        // plus kLoadSlack.
        runFor(0.1f);
        EXPECT_EQ(loadedScene, c.scene);
        EXPECT_LT(loadedAt, pressedAt + MainMenuMainScript::FADE_SECONDS + kLoadSlack);
    }
}

TEST_F(MainMenuTest, ASecondOpenButtonDuringTheFadeChangesNothing) {
    Menu menu;
    engine.runFrame(kFrame);
    leaveCampaignHandOff();
    CreatorState::EASY_MODE = false;
    // This press sets the flag and leaves the open mode at Campaign. The sandbox press below would
    // change the mode and the last one would clear the flag, so either would be noticed if it were
    // obeyed.
    menu.script.loadKranixCreatorButton(true);
    runFor(0.1f);
    menu.script.loadSandboxInStandardModeButton();
    menu.script.loadKranixCreatorButton(false);
    EXPECT_TRUE(CreatorState::EASY_MODE);
    EXPECT_EQ(SandboxState::openMode, SandboxState::OpenMode::Campaign);
    runFor(1.0f);
    EXPECT_EQ(loadedScene, "Kranix Creator");
    // Clearing the record lets the next runFor go on for a full second, long enough for a second
    // queued load to show.
    forgetLoads();
    runFor(1.0f);
    EXPECT_EQ(loadedScene, "") << "one load only";
}

TEST_F(MainMenuTest, QuitPlaysTheClickAndQuits) {
    Menu menu;
    engine.runFrame(kFrame);
    // No frame follows, so both the click and the quit request must come from the call itself.
    menu.script.quitApplicationButton();
    EXPECT_TRUE(menu.ping.isPlaying());
    EXPECT_TRUE(Application::quitRequested());
}

// ---- back to the menu after a won campaign map ----

TEST_F(MainMenuTest, TakerBackFadesOutAfterThreeSecondsAndLoadsTheMenuAfterThreeAndAQuarter) {
    Animator& phader = fader();
    GameObject& host = GameObject::create("Victory");
    // The component is added while its object is inactive and a second passes before it is
    // enabled. A wait counted from its creation would fade after only 2 s of being active and fail
    // the first check.
    host.setActive(false);
    host.addComponent<ForceTakerBackToMainMenu>().phaderAnimator = &phader;
    runFor(1.0f);
    const float enabledAt = Time::time();
    host.setActive(true);
    // Stops two frames before the fade is due, at 2.98 s after enabling; the next 0.04 s lead to
    // 3.02 s, two frames past it.
    runFor(ForceTakerBackToMainMenu::FADE_AFTER_SECONDS - 0.02f);
    EXPECT_FALSE(phader.isCurrentState("PhadeOut0_25")) << "the 3 s count from the enabling";
    runFor(0.04f);
    EXPECT_TRUE(phader.isCurrentState("PhadeOut0_25"));
    // About 3.22 s after enabling, shortly before the load is due at 3.25 s.
    runFor(0.2f);
    EXPECT_LT(loadedAt, 0.0f);
    runFor(1.0f);
    EXPECT_EQ(loadedScene, "MainMenu");
    EXPECT_GE(loadedAt, enabledAt + ForceTakerBackToMainMenu::LOAD_AFTER_SECONDS - 1e-3f);
    EXPECT_LT(loadedAt, enabledAt + ForceTakerBackToMainMenu::LOAD_AFTER_SECONDS + kLoadSlack);
}

// ---- pop-ups ----

TEST_F(MainMenuTest, FeedbackNoticeShowsOncePerRun) {
    // The flag is static, so it is cleared here in case a notice was shown earlier in the same
    // process.
    FeedbackCallNotification::shown = false;
    std::vector<GameObject*> contents;
    for (int menuVisit = 0; menuVisit < 3; ++menuVisit) {
        GameObject& content = GameObject::create("FeedbackContent");
        content.setActive(false);
        GameObject::create("Feedback").addComponent<FeedbackCallNotification>().content = &content;
        engine.runFrame(kFrame);
        contents.push_back(&content);
    }
    // Checked after all three visits, so the first notice must also have stayed open during the
    // later ones.
    EXPECT_TRUE(contents[0]->activeSelf());
    EXPECT_FALSE(contents[1]->activeSelf());
    EXPECT_FALSE(contents[2]->activeSelf());
    EXPECT_TRUE(FeedbackCallNotification::shown);
}

TEST_F(MainMenuTest, WhatsNewShowsOncePerInstallInTheStoredLanguage) {
    struct Case {
        const char* name;
        int language;
        bool keyStored;
        int storedValue;
        int shownText; // -1: the pop-up stays hidden
    };
    // Languages count from 1 and texts from 0, so language 7 shows text 6. Values outside 1 to 10
    // show text 0. The last two cases differ only in the stored number, because the presence of
    // the key decides.
    const Case cases[] = {
        {"English", 1, false, 0, 0},
        {"Japanese", 7, false, 0, 6},
        {"Russian, the last", 10, false, 0, 9},
        {"language 0 falls back to English", 0, false, 0, 0},
        {"language 11 falls back to English", 11, false, 0, 0},
        {"a negative language falls back to English", -4, false, 0, 0},
        {"already shown", 3, true, 0, -1},
        {"already shown, any value", 3, true, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes each case a new install; it must come before the key is stored, or it would delete
        // it.
        Preferences::deleteAll();
        GameSettings::setLanguage(c.language);
        if (c.keyStored)
            Preferences::setInt("20-02-2026", c.storedValue);
        GameObject& content = GameObject::create("Content");
        content.setActive(false);
        auto& popUp = GameObject::create("UpdatePopUp").addComponent<UpdatePopUp>();
        popUp.content = &content;
        for (int i = 0; i < 10; ++i)
            popUp.texts.emplace_back(&GameObject::create("Text" + std::to_string(i + 1), content));
        engine.runFrame(kFrame);

        EXPECT_EQ(content.activeSelf(), c.shownText >= 0);
        // A hidden pop-up leaves the active flags of all ten texts as they were, which is true. A
        // shown one keeps just the chosen text active.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(popUp.texts[i]->activeSelf(), c.shownText < 0 || i == c.shownText) << "text " << i;
        EXPECT_TRUE(Preferences::hasKey("20-02-2026"));
        // A first showing stores 0, while a key that was already there keeps its number, such as
        // 7.
        EXPECT_EQ(Preferences::getInt("20-02-2026"), c.keyStored ? c.storedValue : 0);
    }
}

TEST_F(MainMenuTest, WhatsNewWithFewerTextsThanLanguagesFallsBackToTheFirst) {
    // Language 5 would mean index 4, past the end of the two texts below, so index 0 is used
    // instead.
    GameSettings::setLanguage(5);
    auto& popUp = GameObject::create("UpdatePopUp").addComponent<UpdatePopUp>();
    popUp.texts = {&GameObject::create("English"), &GameObject::create("German")};
    engine.runFrame(kFrame);
    EXPECT_TRUE(popUp.texts[0]->activeSelf());
    EXPECT_FALSE(popUp.texts[1]->activeSelf());
}

TEST_F(MainMenuTest, UploadPopUpOpensWithAnEmptyDescription) {
    GameObject& popUpObject = GameObject::create("UploadPopUp");
    popUpObject.setActive(false);
    auto& field = GameObject::create("Description", popUpObject).addComponent<InputField>();
    popUpObject.addComponent<UploadToWorkshopPopUp>().description = &field;
    // The second round proves that the field is cleared at each opening and not only when the
    // pop-up first starts.
    for (const char* typed : {"my first robot", "a second description"}) {
        field.setText(typed);
        // Activation alone must clear the field, as no frame is run before the check.
        popUpObject.setActive(true);
        EXPECT_EQ(field.text(), "");
        popUpObject.setActive(false);
    }
}

// ---- developer aid ----

TEST_F(MainMenuTest, SandboxStartedDirectlyOpensInStandardMode) {
    leaveCampaignHandOff();
    Input::setCursorLockState(CursorLockMode::None);
    // Adding the component is enough to replace the campaign values left above; the test runs no
    // frame.
    GameObject::create("SandBoxTest").addComponent<SandBoxTest>();
    EXPECT_EQ(SandboxState::openMode, SandboxState::OpenMode::Standard);
    EXPECT_EQ(SandboxState::mapKey, "DummyMapKey");
    EXPECT_EQ(SandboxState::currentCampaignName, "");
    EXPECT_EQ(SandboxState::budget, 1000000);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Confined);
}

} // namespace
} // namespace kx
