/*
 * Switches the dialog between its tabs and swaps it with the main menu. Opening it and choosing a
 * tab both end in show, which walks the buttons and panels side by side, so that one tab is marked
 * and its panel active. Closing reverses the swap and then applies the two graphics settings held
 * back until then.
 */
#include "foundation/settings/SettingsPopUp.h"

#include "foundation/settings/GameSettings.h"
#include "foundation/ui/PanelButton.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace kx {

void SettingsPopUp::onEnable() {
    PanelButton::setTargetActive(mainMenu, false);
    show(Tab::Graphics);
}

void SettingsPopUp::closeSettingsMenu() {
    PanelButton::playClick(buttonPing);
    PanelButton::setTargetActive(settingsMenu, false);
    PanelButton::setTargetActive(mainMenu, true);
    if (GameSettings* settings = gameSettings.get()) {
        settings->applyShadows();
        settings->applyAntiAliasing();
    }
}

void SettingsPopUp::select(Tab tab) {
    PanelButton::playClick(buttonPing);
    show(tab);
}

void SettingsPopUp::show(Tab tab) {
    // The tab's number indexes both arrays, so the enum, tabButtons and tabPanels must keep one
    // order; Tab::Camera is entry 3 in each.
    const auto chosen = static_cast<size_t>(tab);
    const auto buttons = tabButtons();
    const auto panels = tabPanels();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (Animator* button = buttons[i]->get())
            button->play(i == chosen ? "Selected" : "Init");
        PanelButton::setTargetActive(*panels[i], i == chosen);
    }
}

std::array<const Handle<Animator>*, 5> SettingsPopUp::tabButtons() const {
    return {&graphicsButton, &audioButton, &controlsButton, &cameraButton, &languageButton};
}

std::array<const Handle<GameObject>*, 5> SettingsPopUp::tabPanels() const {
    return {&graphicsSettings, &audioSettings, &controlSettings, &cameraSettings, &languageSettings};
}

} // namespace kx
