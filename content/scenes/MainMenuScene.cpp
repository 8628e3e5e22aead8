/*
 * Builds the main menu scene in code and registers that builder with the scene manager. buildMenu
 * creates the settings, camera, sounds and menu script first, then adds the canvas children from
 * back to front, since a later child covers an earlier one. The helpers return references to what
 * they built, and buildMenu uses these to fill handles that could not be set earlier, such as the
 * settings button's target. The menu script, the click sound and the settings component are used
 * by several parts, so they exist before the interface that refers to them.
 */
#include "content/scenes/MainMenuScene.h"

#include "content/prefabs/CameraRigPrefab.h"
#include "content/prefabs/RewardedAdsPrefab.h"
#include "content/prefabs/SettingsDialogPrefab.h"
#include "content/scenes/SceneFader.h"
#include "content/scenes/SceneWidgets.h"
#include "foundation/menus/FeedbackCallNotification.h"
#include "foundation/menus/GoldVaultDisplay.h"
#include "foundation/menus/MainMenuMainScript.h"
#include "foundation/menus/UpdatePopUp.h"
#include "foundation/progress/ShopManager.h"
#include "foundation/settings/GameSettings.h"
#include "foundation/ui/PanelButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Volume.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>

namespace kx {
namespace {

// The what's-new notes, entry k - 1 in language k.
constexpr std::array<const char*, 10> kWhatsNew = {
    "What's new\nNew robot parts, gold rewards for won campaign maps and a longer undo history in the "
    "editor.",
    "Was ist neu\nNeue Roboterteile, Gold für gewonnene Kampagnenkarten und ein längerer Rückgängig-Verlauf "
    "im "
    "Editor.",
    "Novedades\nNuevas piezas de robot, oro por los mapas de campaña ganados y un historial de deshacer más "
    "largo "
    "en el editor.",
    "Novidades\nNovas peças de robô, ouro pelos mapas de campanha vencidos e um histórico de desfazer mais "
    "longo "
    "no editor.",
    "Nouveautés\nDe nouvelles pièces de robot, de l'or pour les cartes de campagne gagnées et un historique "
    "d'annulation plus long dans l'éditeur.",
    "새로운 기능\n새 로봇 부품, 승리한 캠페인 맵의 골드 보상, 에디터의 더 긴 실행 취소 기록.",
    "新機能\n新しいロボットパーツ、クリアしたキャンペーンマップのゴールド報酬、エディターの取り消し履歴の延長"
    "。",
    "更新内容\n新的机器人部件、获胜战役地图的金币奖励，以及编辑器中更长的撤销记录。",
    "Novità\nNuovi pezzi per i robot, oro per le mappe della campagna vinte e una cronologia degli "
    "annullamenti "
    "più lunga nell'editor.",
    "Что нового\nНовые детали роботов, золото за пройденные карты кампании и более длинная история отмены в "
    "редакторе.",
};

// Each construction draws all five sprites anew, so buildMenu makes one and passes it by
// reference. Images receive their own TextureRef, which keeps a sprite in use after this struct
// goes out of scope.
struct MenuArt {
    TextureRef background =
        shadedSprite("MenuBackground", 64, 64, {0.05f, 0.07f, 0.1f}, {0.2f, 0.28f, 0.36f});
    TextureRef button = shadedSprite("MenuButton", 128, 32, {0.12f, 0.3f, 0.45f}, {0.2f, 0.5f, 0.7f});
    TextureRef popUp = shadedSprite("PopUpFrame", 64, 64, {0.1f, 0.1f, 0.12f}, {0.22f, 0.22f, 0.26f});
    TextureRef goldBox = shadedSprite("GoldBox", 96, 32, {0.18f, 0.13f, 0.05f}, {0.32f, 0.24f, 0.08f});
    TextureRef goldIcon = shadedSprite("GoldIcon", 32, 32, {0.8f, 0.55f, 0.05f}, {1.0f, 0.85f, 0.3f});
};

// A panel button (acting at the press) with its image and label.
template <typename T>
T& panelButton(std::string name, GameObject& parent, Vector2 position, const MenuArt& art, std::string label,
               AudioSource& ping) {
    GameObject& object = uiRect(std::move(name), parent, position, {220, 70});
    addImage(object, art.button);
    addLabel(object, std::move(label), 28.0f);
    auto& button = object.addComponent<T>();
    // Only the click sound is wired here; what the button acts on depends on T, so the caller sets
    // it on the returned reference.
    button.buttonPing = Handle<AudioSource>(&ping);
    return button;
}

// Returns the settings button, which the settings dialog is hooked to once it exists.
TransitionButton& buildMenuPanel(GameObject& canvas, MainMenuMainScript& menu, const MenuArt& art,
                                 AudioSource& ping) {
    // Five rows 70 high stand 80 apart, which leaves gaps of 10. The outer rows reach 160 + 35 =
    // 195 from the centre, inside the panel's half height of 230.
    GameObject& panel = uiRect("MainMenuPanel", canvas, {0, -60}, {520, 460});
    const Vector2 size{460, 70};
    uiButton("SandboxButton", panel, {0, 160}, size, art.button, "Sandbox")
        .onClick.addListener(menu, &MainMenuMainScript::loadSandboxInStandardModeButton);
    // The easy-mode flag travels with each editor button's binding.
    const Handle<MainMenuMainScript> script(&menu);
    // The listener outlives this function, so it captures a handle by value and tests it before
    // the call. A lambda is needed because the method takes an argument, unlike those bound
    // directly by pointer.
    uiButton("KranixCreatorButton", panel, {0, 80}, size, art.button, "Kranix Creator")
        .onClick.addListener([script] {
            if (script)
                script->loadKranixCreatorButton(false);
        });
    uiButton("KranixCreatorEasyModeButton", panel, {0, 0}, size, art.button, "Kranix Creator: easy mode")
        .onClick.addListener([script] {
            if (script)
                script->loadKranixCreatorButton(true);
        });
    // Assembled by hand because uiButton would add a plain Button, while this one needs a
    // TransitionButton. Its toActivate stays unset until buildMenu has the dialog.
    GameObject& settings = uiRect("SettingsButton", panel, {0, -80}, size);
    addImage(settings, art.button);
    addLabel(settings, "Settings", 28.0f);
    auto& openSettings = settings.addComponent<TransitionButton>();
    openSettings.buttonPing = Handle<AudioSource>(&ping);
    uiButton("QuitButton", panel, {0, -160}, size, art.button, "Quit")
        .onClick.addListener(menu, &MainMenuMainScript::quitApplicationButton);
    return openSettings;
}

GoldVaultDisplay& buildGoldVault(GameObject& canvas, const MenuArt& art) {
    // Placed from the parent's (1, 1) corner: the centre is 330 in and the half width 300, so 30
    // remain beside the box. Above it, 120 - 103.5 leaves 16.5.
    GameObject& box = uiRect("GoldVault", canvas, {-330, -120}, {600, 207}, {1, 1});
    addImage(box, art.goldBox);
    GameObject& icon = uiRect("GoldIcon", box, {-170, -7}, {120, 120});
    addImage(icon, art.goldIcon);
    GameObject& amount = uiRect("AmountText", box, {0, 0}, {360, 120});
    Text& amountText = amount.addComponent<Text>();
    amountText.setFontSize(90.0f);
    // addLabel does this for its own labels, but this Text is added directly so that the vault can
    // hold its rect's text, and it needs the call itself.
    amountText.setRaycastTarget(false);
    // Opens the rewarded-advert offer; its pop-ups wire it.
    Button& rewarded = uiButton("RewardedGoldButton", box, {170, -9}, {130, 130}, art.button, "+");

    auto& vault = box.addComponent<GoldVaultDisplay>();
    vault.background = Handle<RectTransform>(box.getComponent<RectTransform>());
    vault.gold = icon.transform();
    vault.button = rewarded.transform();
    vault.amountText = Handle<Text>(&amountText);
    return vault;
}

// Splits a pop-up in two: the owner stays active and carries the script, while the content below
// it is what gets shown and hidden. The caller adds its message and script afterwards.
GameObject& buildPopUpContent(GameObject& owner, const MenuArt& art, Vector2 size, AudioSource& ping) {
    GameObject& content = uiRect("Content", owner, {0, 0}, size);
    addImage(content, art.popUp);
    // The offset keeps the button 5 above the lower edge at any height. For a height of 300 its
    // centre is at 40 - 150 = -110 and its lower side at -145, against the content's -150.
    panelButton<DeactivateButton>("CloseButton", content, {0, 40 - size.y / 2}, art, "OK", ping)
        .toDeactivate = Handle<GameObject>(&content);
    content.setActive(false);
    return content;
}

void buildFeedbackCall(GameObject& canvas, const MenuArt& art, AudioSource& ping) {
    GameObject& owner = fullRect("FeedbackCallNotification", canvas);
    GameObject& content = buildPopUpContent(owner, art, {700, 300}, ping);
    addLabel(
        uiRect("Message", content, {0, 40}, {640, 160}),
        "Enjoying the game? Tell us what you would like to build next: your feedback shapes every update.",
        26.0f);
    // The script sits on the owner, not on the content it controls, because the content starts
    // inactive.
    owner.addComponent<FeedbackCallNotification>().content = Handle<GameObject>(&content);
}

void buildUpdatePopUp(GameObject& canvas, const MenuArt& art, AudioSource& ping) {
    GameObject& owner = fullRect("UpdatePopUp", canvas);
    GameObject& content = buildPopUpContent(owner, art, {800, 420}, ping);
    auto& popUp = owner.addComponent<UpdatePopUp>();
    popUp.content = Handle<GameObject>(&content);
    // All ten texts share one rect and start hidden, so they would overlap if more than one were
    // active. The push order must follow kWhatsNew: language 3 is entry 2, named "Text3".
    for (size_t i = 0; i < kWhatsNew.size(); ++i) {
        GameObject& text = uiRect("Text" + std::to_string(i + 1), content, {0, 40}, {740, 300});
        addLabel(text, kWhatsNew[i], 26.0f);
        text.setActive(false);
        popUp.texts.emplace_back(&text);
    }
}

GameObject& buildLoadingScreen(GameObject& canvas, const MenuArt& art) {
    GameObject& screen = fullRect("LoadingScreen", canvas);
    addImage(screen, art.background);
    addLabel(uiRect("Message", screen, {0, 0}, {600, 100}), "Loading...", 48.0f);
    // Its image covers the whole canvas, so it has to stay inactive until it is wanted; the menu
    // script holds the handle to it.
    screen.setActive(false);
    return screen;
}

// The order of the canvas calls is the stacking order, so moving one changes what covers what.
// Handles on the menu script are filled as soon as their targets exist.
void buildMenu() {
    const MenuArt art;
    GameObject& managers = GameObject::create("GameSettings");
    auto& gameSettings = managers.addComponent<GameSettings>();
    managers.addComponent<ShopManager>();
    // The settings dialog's bloom row switches it.
    GameObject::create("PostProcessing").addComponent<Volume>().setBloomEnabled(GameSettings::isBloomOn());

    GameObject& rig = GameObject::create("CameraRig");
    rig.transform().setLocalPosition({0, 6, -18});
    buildCameraRig(rig);

    // The music loops and starts by itself. The ping does neither, so it stays silent until
    // something plays it.
    AudioSource& music = soundSource("MainMenuMusic", AudioClip::create("MainMenuTheme", 128.0f), true, true);
    AudioSource& ping = soundSource("ButtonPing", AudioClip::create("ButtonPing", 0.12f), false, false);

    // Created before the canvas because buildMenuPanel binds its buttons to this component.
    auto& menu = GameObject::create("MainMenuMainScript").addComponent<MainMenuMainScript>();
    menu.buttonPing = Handle<AudioSource>(&ping);
    menu.mainMenuMusic = Handle<AudioSource>(&music);

    GameObject& canvas = createCanvas("Canvas");
    addImage(fullRect("Background", canvas), art.background);
    addLabel(uiRect("Title", canvas, {300, -80}, {560, 120}, {0, 1}), "KRANIX", 96.0f);
    TransitionButton& openSettings = buildMenuPanel(canvas, menu, art, ping);
    GoldVaultDisplay& vault = buildGoldVault(canvas, art);
    menu.goldVaultDisplay = Handle<GoldVaultDisplay>(&vault);
    buildFeedbackCall(canvas, art, ping);
    buildUpdatePopUp(canvas, art, ping);
    // Relies on the settings button being a direct child of the menu panel. With another object
    // between them, the dialog would be given that object instead of the panel.
    GameObject& panel = *openSettings.gameObject().parent();
    openSettings.toActivate = Handle<GameObject>(
        &buildSettingsDialog(fullRect("SettingsDialogSlot", canvas), panel, gameSettings, music, ping));
    // Its slot follows the settings slot and precedes the fader, so the advert pop-ups cover the
    // menu but can still be faded out.
    buildRewardedAds(fullRect("RewardedAdsSlot", canvas), vault, ping);
    menu.phader = Handle<Animator>(&buildSceneFader(canvas));
    // Built after the fader, so it remains visible even when the fader is fully black.
    menu.loadingScreen = Handle<GameObject>(&buildLoadingScreen(canvas, art));
}

} // namespace

// Hands over buildMenu without calling it, so registration itself creates no objects.
void registerMainMenuScene() {
    SceneManager::registerScene(std::string(GameSettings::MAIN_MENU_SCENE_NAME), buildMenu);
}

} // namespace kx
