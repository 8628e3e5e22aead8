#pragma once

namespace kx {

class AudioSource;
class GameObject;
class GoldVaultDisplay;
class RewardedVideosManager;
class SteamAd;

// The main menu's rewarded adverts under parent (the menu's canvas): the manager with its four
// pop-ups (offer, gold received, none left today, could not load), all hidden, each with its
// message and an OK or close button. The vault's button opens the offer: its Button when it has
// one, else a press button put on it. The ad-event glue is added only while the ad service has
// none, so a second main menu never pays a reward twice.
RewardedVideosManager& buildRewardedAds(GameObject& parent, GoldVaultDisplay& vault, AudioSource& buttonPing);

// The hidden panel shown in place of an interstitial that is not loaded, counting down its
// initTime seconds.
SteamAd& buildSteamAdPanel(GameObject& parent, float initTime = 5.0f);

} // namespace kx
