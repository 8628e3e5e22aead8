/*
 * Switches between battle and menu, by Escape or by the menu's close button. Both ways end in the
 * same open and close steps, which toggle the menu object, selection, direct control and the pause
 * together, so a change to one step needs its counterpart in the other.
 */
#include "units/control/BattleMenuOpener.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "sandbox/SandboxMainScript.h"
#include "sandbox/TimeManager.h"
#include "units/control/UnitController.h"
#include "units/control/UnitSelector.h"

namespace kx {

void BattleMenuOpener::menuOffButton() {
    ping();
    closeMenu();
}

// The menu object's own active flag is the only record of the state; a missing menu counts as
// closed.
bool BattleMenuOpener::isMenuOpen() const {
    const GameObject* menu = battleMenu.get();
    return menu && menu->activeSelf();
}

void BattleMenuOpener::update() {
    if (!SandboxMainScript::IN_BATTLE_MODE || !Input::getKeyDown(KeyCode::Escape))
        return;
    ping();
    isMenuOpen() ? closeMenu() : openMenu();
}

void BattleMenuOpener::openMenu() {
    if (GameObject* menu = battleMenu.get())
        menu->setActive(true);
    if (UnitSelector* selector = unitSelector.get())
        selector->setEnabled(false);
    if (UnitController* controller = unitController.get())
        controller->deactivate();
    TimeManager::pauseForMenu();
}

// Undoes openMenu, with the controller activated before the selector is enabled again.
void BattleMenuOpener::closeMenu() {
    if (GameObject* menu = battleMenu.get())
        menu->setActive(false);
    if (UnitController* controller = unitController.get())
        controller->activate();
    if (UnitSelector* selector = unitSelector.get())
        selector->setEnabled(true);
    TimeManager::unpauseFromMenu();
}

void BattleMenuOpener::ping() {
    if (AudioSource* source = buttonPing.get())
        source->play();
}

} // namespace kx
