#include "foundation/menus/InitSceneScript.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>

namespace kx {
namespace {

constexpr float kFrame = 0.01f;
// A wait ends in the first frame at or past its time and the load takes effect at the start of
// the next one, so a load comes up to three frames after its due time.
constexpr float kLoadSlack = 0.035f;

float menuLoadedAt = -1.0f;

// One run of the start-up scene, with the main menu recording when it loads.
struct StartUpRun {
    Engine engine;
    InputDriver& input = InputDriver::get();
    GameObject& logo = GameObject::create("Logo");
    InitSceneScript& init = GameObject::create("InitScene").addComponent<InitSceneScript>();

    StartUpRun() {
        menuLoadedAt = -1.0f;
        SceneManager::registerScene("MainMenu", [] { menuLoadedAt = Time::time(); });
        init.logo = &logo;
    }

    void runUntil(float time) {
        while (Time::time() + kFrame / 2 < time && menuLoadedAt < 0)
            engine.runFrame(kFrame);
    }
    float runUntilMenu() {
        runUntil(10.0f);
        return menuLoadedAt;
    }
    // A key goes down in the next frame; a mouse button too, and comes up the frame after.
    void press(bool mouse) {
        if (mouse) {
            input.pressMouseButton(0);
            engine.runFrame(kFrame);
            input.releaseMouseButton(0);
        } else {
            input.tap(KeyCode::Space);
        }
    }
};

void expectLoadedAt(float loadedAt, float due) {
    EXPECT_GE(loadedAt, due - 1e-3f);
    EXPECT_LT(loadedAt, due + kLoadSlack);
}

TEST(StartUpTest, WithoutAPressTheMenuLoadsAfterTwoSecondsWithTheLogoShown) {
    StartUpRun run;
    run.runUntil(1.99f);
    EXPECT_LT(menuLoadedAt, 0.0f) << "too early";
    EXPECT_TRUE(run.logo.activeSelf());
    expectLoadedAt(run.runUntilMenu(), 2.0f);
    EXPECT_EQ(SceneManager::activeSceneName(), "MainMenu");
}

TEST(StartUpTest, TheFirstPressHidesTheLogoAndLoadsTheMenuATenthOfASecondLater) {
    struct Case {
        const char* name;
        float pressAt;
        bool mouse;
    };
    const Case cases[] = {
        {"key early", 0.5f, false},
        {"mouse early", 0.5f, true},
        // A late press still restarts the wait: the menu comes after 2 s, not at 2 s.
        {"key just before the end", 1.95f, false},
        {"mouse just before the end", 1.95f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartUpRun run;
        run.runUntil(c.pressAt);
        run.press(c.mouse);
        run.engine.runFrame(kFrame);
        EXPECT_TRUE(run.init.clicked);
        EXPECT_FALSE(run.logo.activeSelf());
        // The press is seen in the frame after it, 0.01 s later.
        expectLoadedAt(run.runUntilMenu(), c.pressAt + kFrame + InitSceneScript::AFTER_PRESS_SECONDS);
    }
}

TEST(StartUpTest, LaterPressesChangeNothing) {
    StartUpRun run;
    run.runUntil(1.0f);
    run.press(false);
    run.runUntil(1.05f);
    run.press(true);
    run.runUntil(1.08f);
    run.press(false);
    expectLoadedAt(run.runUntilMenu(), 1.0f + kFrame + InitSceneScript::AFTER_PRESS_SECONDS);
}

TEST(StartUpTest, SetsUpTheAdvertServiceCursorAndCulture) {
    StartUpRun run;
    try {
        std::locale::global(std::locale("C.UTF-8"));
    } catch (const std::runtime_error&) {
        // Not installed here: the check below still holds.
    }
    run.engine.runFrame(kFrame);
    AdService& ads = AdService::get();
    EXPECT_TRUE(ads.isInitialized());
    EXPECT_TRUE(ads.configuration().userPrivacyDialog);
    EXPECT_EQ(ads.configuration().userAgreementUrl, "Your user agreement url");
    EXPECT_EQ(ads.configuration().privacyPolicyUrl, "Your privacy policy url");
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Confined);
    EXPECT_EQ(std::locale().name(), "C");
}

} // namespace
} // namespace kx
