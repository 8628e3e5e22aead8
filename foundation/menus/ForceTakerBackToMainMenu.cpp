/*
 * Enabling starts two separate timers, one for the fade and one for the scene load.
 */
#include "foundation/menus/ForceTakerBackToMainMenu.h"

#include "foundation/settings/GameSettings.h"
#include "platform/core/SceneManager.h"

namespace kx {

void ForceTakerBackToMainMenu::onEnable() {
    startRoutine(fadeOut());
    // Both waits count from the same moment, so the load follows about 0.25 s after the fade
    // begins, and still happens when there is no animator.
    startRoutine(loadMainMenu());
}

Routine ForceTakerBackToMainMenu::fadeOut() {
    co_await WaitForSeconds{FADE_AFTER_SECONDS};
    if (Animator* fader = phaderAnimator.get())
        fader->play("PhadeOut0_25");
}

Routine ForceTakerBackToMainMenu::loadMainMenu() {
    co_await WaitForSeconds{LOAD_AFTER_SECONDS};
    SceneManager::loadSceneAsync(GameSettings::MAIN_MENU_SCENE_NAME);
}

} // namespace kx
