#pragma once

namespace kx {

// "MainMenu": the menu panel with its open, settings and quit buttons, the gold box with its
// rewarded-gold button, the feedback notice and the what's-new pop-up, the settings dialog and
// the rewarded-advert pop-ups, the fader and the loading screen, the menu music and the click
// sound, on a free camera rig.
//
// The settings dialog is built under "Canvas/SettingsDialogSlot" and opened by the TransitionButton
// of "MainMenuPanel/SettingsButton" (the dialog hides "MainMenuPanel" itself); the rewarded-advert
// pop-ups are built under "Canvas/RewardedAdsSlot" and opened by "GoldVault/RewardedGoldButton".
// Both slots sit above the menu and below the fader and the loading screen.
void registerMainMenuScene();

} // namespace kx
