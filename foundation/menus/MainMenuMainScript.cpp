/*
 * Start prepares the menu, and the two scene buttons then share one path: beginLeaving claims the
 * change, static state is written for the next scene, and moveToScene waits out the fade before it
 * loads. Nothing here clears the leaving flag, so one instance leaves at most once.
 */
#include "foundation/menus/MainMenuMainScript.h"

#include "foundation/core/CreatorState.h"
#include "foundation/core/SandboxState.h"
#include "foundation/progress/ShopManager.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/ui/PanelButton.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"

namespace kx {

void MainMenuMainScript::start() {
    Input::setCursorLockState(CursorLockMode::Confined);
    Input::setCursorVisible(true);
    if (AudioSource* music = mainMenuMusic.get())
        music->setVolume(GameSettings::getMainMenuMusicVolume());
    GoldVaultDisplay* vault = goldVaultDisplay.get();
    // The store is null until a ShopManager has awoken; the vault then keeps the text it already
    // has.
    if (vault && ShopManager::shopRegistry)
        vault->setAmount(ShopManager::shopRegistry->goldAmount);
    if (Animator* fader = phader.get())
        fader->play("PhadeIn0_25");
}

// Does not go through beginLeaving, so quitting still works while a scene change is under way.
void MainMenuMainScript::quitApplicationButton() {
    PanelButton::playClick(buttonPing);
    Application::quit();
}

void MainMenuMainScript::loadSandboxInStandardModeButton() {
    if (!beginLeaving())
        return;
    SandboxState::SetStandardOpenMode();
    startRoutine(moveToScene(FADE_SECONDS, std::string(GameSettings::SANDBOX_SCENE_NAME)));
}

void MainMenuMainScript::loadKranixCreatorButton(bool easyMode) {
    if (!beginLeaving())
        return;
    // Static, so it outlives this menu; it has to be written before the next scene loads.
    CreatorState::EASY_MODE = easyMode;
    SandboxState::resetCampaignName();
    startRoutine(moveToScene(FADE_SECONDS, std::string(GameSettings::KRANIX_CREATOR_SCENE_NAME)));
}

// The scene name is taken by value because the coroutine must own it across the wait; a reference
// to the caller's temporary string would dangle.
Routine MainMenuMainScript::moveToScene(float waitTime, std::string sceneToLoad) {
    co_await WaitForSeconds{waitTime};
    PanelButton::setTargetActive(loadingScreen, true);
    SceneManager::loadSceneAsync(sceneToLoad);
}

bool MainMenuMainScript::beginLeaving() {
    if (leaving)
        return false;
    leaving = true;
    PanelButton::playClick(buttonPing);
    if (AudioSource* music = mainMenuMusic.get())
        music->pause();
    if (Animator* fader = phader.get())
        fader->play("PhadeOut0_25");
    return true;
}

} // namespace kx
