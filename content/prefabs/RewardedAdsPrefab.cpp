/*
 * Builds the advert offer of a menu and the substitute panel for an interstitial, wiring buttons
 * to their handlers as it goes. A press on the vault asks the manager to open the offer; the
 * offer's first button asks it to play the video, and the remaining pop-ups are handed to the
 * manager for the possible outcomes. Pop-ups start inactive, and a DeactivateButton on one is
 * given that pop-up's own panel to switch off. Shared helpers give all pop-ups the same size,
 * colours and button height.
 */
#include "content/prefabs/RewardedAdsPrefab.h"

#include "content/scenes/SceneWidgets.h"
#include "foundation/ads/InterstitialAdIniter.h"
#include "foundation/ads/RewardAdIniter.h"
#include "foundation/ads/RewardedVideosManager.h"
#include "foundation/ads/SteamAd.h"
#include "foundation/menus/GoldVaultDisplay.h"
#include "foundation/text/LabelText.h"
#include "foundation/ui/PanelButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <string>

namespace kx {

namespace {

constexpr int OkTextId = 1;
constexpr Vector2 PopUpSize{1000, 560};
constexpr Vector2 ButtonSize{320, 120};
// Measured from the panel's centre: 40 - 280 + 60 = -180, which leaves 40 pixels between the
// buttons' lower edge at -240 and the panel's edge at -280.
constexpr float ButtonsY = 40 - PopUpSize.y / 2 + ButtonSize.y / 2;
const Color PanelColour{0.08f, 0.09f, 0.12f, 0.95f};
const Color ButtonColour{0.95f, 0.65f, 0.1f, 1.0f};

const std::string GoldPerAd = std::to_string(RewardedVideosManager::GOLD_PER_AD);

// Hidden until the manager shows it; hidden first, so nothing on it wakes before it is set up.
GameObject& popUp(const std::string& name, GameObject& parent, const std::string& message) {
    GameObject& panel = uiRect(name, parent, {0, 0}, PopUpSize);
    panel.setActive(false);
    addImage(panel, nullptr, PanelColour);
    addLabel(uiRect("Message", panel, {0, 90}, {900, 260}), message, 48.0f);
    return panel;
}

// T is a button component with a buttonPing member; it is returned so that the caller can set what
// the press does.
template <typename T>
T& pressButton(const std::string& name, GameObject& panel, float x, AudioSource& ping,
               const std::string& caption) {
    GameObject& object = uiRect(name, panel, {x, ButtonsY}, ButtonSize);
    addImage(object, nullptr, ButtonColour);
    addLabel(object, caption, 44.0f);
    auto& button = object.addComponent<T>();
    button.buttonPing = ping;
    return button;
}

// The caption in the player's language.
void translateCaption(Component& button) {
    // Takes the button's first child to be its caption, so pressButton must put nothing under the
    // button ahead of its label.
    button.gameObject().child(0).addComponent<LabelText>().index = OkTextId;
}

GameObject& popUpWithOk(const std::string& name, GameObject& parent, const std::string& message,
                        AudioSource& ping) {
    GameObject& panel = popUp(name, parent, message);
    auto& ok = pressButton<DeactivateButton>("OkButton", panel, 0, ping, "OK");
    ok.toDeactivate = panel;
    translateCaption(ok);
    return panel;
}

GameObject& offerPopUp(GameObject& parent, RewardedVideosManager& manager, AudioSource& ping) {
    GameObject& panel =
        popUp("RewardForAdsMenuPopUp", parent, "Watch a short advert to get " + GoldPerAd + " gold?");
    // The two buttons sit at -190 and 190: with a width of 320 they span -350 to -30 and 30 to
    // 350, a gap of 60 between them.
    auto& watch = pressButton<VersatileButton>("OkButton", panel, -190, ping, "OK");
    watch.function.addListener(manager, &RewardedVideosManager::playRewardedVideo);
    translateCaption(watch);
    pressButton<DeactivateButton>("CloseButton", panel, 190, ping, "X").toDeactivate = panel;
    return panel;
}

void openOfferFromVault(GoldVaultDisplay& vault, RewardedVideosManager& manager) {
    Transform* side = vault.button.get();
    // A vault without a button object gets no listener, and the offer is not wired to anything
    // else here.
    if (!side)
        return;
    GameObject& object = side->gameObject();
    if (auto* button = object.getComponent<Button>())
        button->onClick.addListener(manager, &RewardedVideosManager::openRewardForAdsMenu);
    else
        object.addComponent<VersatileButton>().function.addListener(
            manager, &RewardedVideosManager::openRewardForAdsMenu);
}

void addAdEventGlue(GameObject& parent) {
    if (InterstitialAdIniter::subscribed() && RewardAdIniter::subscribed())
        return;
    GameObject& glue = GameObject::create("AdEvents", parent);
    // Each half is tested on its own, so the glue object may carry just the one that is missing.
    if (!InterstitialAdIniter::subscribed())
        glue.addComponent<InterstitialAdIniter>();
    if (!RewardAdIniter::subscribed())
        glue.addComponent<RewardAdIniter>();
}

} // namespace

RewardedVideosManager& buildRewardedAds(GameObject& parent, GoldVaultDisplay& vault,
                                        AudioSource& buttonPing) {
    addAdEventGlue(parent);
    GameObject& root = fullRect("RewardedVideosManager", parent);
    auto& manager = root.addComponent<RewardedVideosManager>();
    manager.vault = vault;
    manager.buttonPing = buttonPing;
    manager.rewardForAdsMenuPopUp = offerPopUp(root, manager, buttonPing);
    manager.rewardForAdsPopUp =
        popUpWithOk("RewardForAdsPopUp", root, "You received " + GoldPerAd + " gold!", buttonPing);
    manager.outOfAdsPopUp = popUpWithOk(
        "OutOfAdsPopUp", root, "No more adverts today. Come back tomorrow for more gold!", buttonPing);
    manager.couldNotLoadAdPopUp = popUpWithOk(
        "CouldNotLoadAdPopUp", root, "The advert could not be loaded. Please try again later.", buttonPing);
    openOfferFromVault(vault, manager);
    return manager;
}

SteamAd& buildSteamAdPanel(GameObject& parent, float initTime) {
    GameObject& panel = fullRect("SteamAd", parent);
    panel.setActive(false);
    // Takes the clicks too, so the scene underneath waits while it shows.
    addImage(panel, nullptr, PanelColour);
    addLabel(uiRect("Title", panel, {0, 120}, {1200, 200}),
             "Thanks for playing! Build bigger robots on PC too.", 56.0f);
    // Added while the panel is inactive, so the ad cannot wake before its time and its label are
    // set.
    auto& ad = panel.addComponent<SteamAd>();
    ad.initTime = initTime;
    ad.textField = addLabel(uiRect("Countdown", panel, {0, -120}, {200, 120}), "", 72.0f);
    return ad;
}

} // namespace kx
