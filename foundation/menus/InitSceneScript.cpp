#include "foundation/menus/InitSceneScript.h"

#include "foundation/settings/GameSettings.h"
#include "foundation/ui/PanelButton.h"
#include "platform/ads/AdService.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"

#include <locale>

namespace kx {

void InitSceneScript::awake() {
    AdService& ads = AdService::get();
    // The service lives as long as the engine; a second start-up scene must not set it up again.
    if (ads.isInitialized())
        return;
    AdConfiguration config;
    config.userPrivacyDialog = true;
    config.userAgreementUrl = "Your user agreement url";
    config.privacyPolicyUrl = "Your privacy policy url";
    // Both ad units retry a failed load by themselves, so there is nothing more to switch on.
    ads.initialize(config);
}

void InitSceneScript::start() {
    Input::setCursorLockState(CursorLockMode::Confined);
    // Game numbers never go through the locale (Numbers is fixed to en-US); the classic locale
    // keeps any stream formatting in the same form.
    std::locale::global(std::locale::classic());
    startRoutine(loadMainMenu(LOGO_SECONDS));
}

void InitSceneScript::update() {
    if (clicked || !Input::anyKeyDown())
        return;
    clicked = true;
    PanelButton::setTargetActive(logo, false);
    stopAllRoutines();
    startRoutine(loadMainMenu(AFTER_PRESS_SECONDS));
}

Routine InitSceneScript::loadMainMenu(float waitTime) {
    co_await WaitForSeconds{waitTime};
    SceneManager::loadSceneAsync(GameSettings::MAIN_MENU_SCENE_NAME);
}

} // namespace kx
