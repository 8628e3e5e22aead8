/*
 * Builds the settings dialog from small layout helpers and connects its parts. Positions are
 * computed from the constants: place positions a rectangle, the label, button and arrow helpers
 * fill it, and row combines them into one setting with its two arrows wired. The main builder
 * makes tabs, panels, rows and the OK button first, because the language row needs their captions
 * and the pop-up component needs their animators and panels. From then on a tab click goes to the
 * pop-up and an arrow click goes straight to the setting row. Tab names, texts and listeners share
 * one index order.
 */
#include "content/prefabs/SettingsDialogPrefab.h"

#include "foundation/settings/GameSettings.h"
#include "foundation/settings/SettingRows.h"
#include "foundation/settings/SettingsPopUp.h"
#include "foundation/text/LabelText.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <array>
#include <memory>
#include <string>
#include <type_traits>

namespace kx {
namespace {

// Dialog layout in canvas pixels, inside a window centred on the parent.
constexpr float kWindowWidth = 900.0f;
constexpr float kWindowHeight = 560.0f;
// Five tabs with four gaps take 5 * 168 + 4 * 5 = 860 pixels, exactly the window's 900 less a
// margin on each side; a sixth tab needs narrower ones.
constexpr float kTabWidth = 168.0f;
constexpr float kTabHeight = 60.0f;
constexpr float kTabGap = 5.0f;
constexpr float kMargin = 20.0f;
// Panels fill the window between the tab bar and the OK button.
constexpr float kPanelWidth = kWindowWidth - 2.0f * kMargin;
// The four margins lie below and above the OK button and below and above the tab bar: 560 - 80 -
// 120 = 360.
constexpr float kPanelHeight = kWindowHeight - 4.0f * kMargin - 2.0f * kTabHeight;
constexpr float kRowHeight = 60.0f;
constexpr float kRowPitch = 70.0f;
constexpr float kArrowSize = 60.0f;
// Name, arrows, value and the gaps add up to the panel width: 400 + 20 + 60 + 10 + 300 + 10 + 60 =
// 860, so widening one means narrowing another.
constexpr float kNameWidth = 400.0f;
constexpr float kValueWidth = 300.0f;
constexpr float kOkWidth = 200.0f;
constexpr float kFontSize = 28.0f;

// Text ids of the row names; the language row reuses the tab's word.
constexpr int kShadowsName = 300;
constexpr int kAntiAliasingName = 301;
constexpr int kBloomName = 302;
constexpr int kBattleMusicName = 303;
constexpr int kMenuMusicName = 304;
constexpr int kCameraMoveName = 305;
constexpr int kCameraRotateName = 306;
constexpr int kCameraXInvertName = 307;
constexpr int kCameraYInvertName = 308;
constexpr int kLanguageName = 74;
constexpr std::array<int, 5> kTabTexts = {70, 71, 72, 73, 74};
constexpr std::array<const char*, 5> kTabNames = {"GraphicsButton", "AudioButton", "ControlsButton",
                                                  "CameraButton", "LanguageButton"};
constexpr int kOkText = 1;

// Unselected tabs are dimmed.
AnimatorState tabState(const char* name, float alpha) {
    auto clip = std::make_shared<AnimationClip>(0.1f);
    // One key is enough for a constant: the state holds its alpha instead of animating toward it.
    clip->addCurve("", "alpha", {{0.0f, alpha}});
    AnimatorState state;
    state.name = name;
    state.clip = std::move(clip);
    return state;
}

// Made on the first call and shared by all five tabs, so a change to its states shows on each of
// them. A tab starts in Init, the dimmed state.
AnimatorControllerRef tabButtonController() {
    static const AnimatorControllerRef controller = [] {
        AnimatorLayer layer;
        layer.name = "Base Layer";
        layer.states = {tabState("Init", 0.6f), tabState("Selected", 1.0f)};
        layer.defaultState = "Init";
        auto made = std::make_shared<AnimatorController>();
        made->layers.push_back(std::move(layer));
        return made;
    }();
    return controller;
}

// An object at (x, y, w, h) from the bottom-left corner of its parent's rect.
GameObject& place(GameObject& parent, std::string name, float x, float y, float w, float h) {
    GameObject& object = GameObject::create(std::move(name), parent);
    auto& rect = object.addComponent<RectTransform>();
    rect.setAnchorMin({0.0f, 0.0f});
    rect.setAnchorMax({0.0f, 0.0f});
    rect.setPivot({0.0f, 0.0f});
    rect.setAnchoredPosition({x, y});
    // Both anchors are the same point, so the size delta is the full size and does not depend on
    // the parent's.
    rect.setSizeDelta({w, h});
    return object;
}

// A label filling its object; labels never take clicks from the buttons under them.
Text& label(GameObject& object, std::string text = {}) {
    auto& label = object.addComponent<Text>();
    label.setFontSize(kFontSize);
    label.setRaycastTarget(false);
    label.setText(std::move(text));
    return label;
}

Text& translatedLabel(GameObject& parent, std::string name, float x, float y, float w, float h, int textId) {
    GameObject& object = place(parent, std::move(name), x, y, w, h);
    Text& text = label(object);
    object.addComponent<LabelText>().index = textId;
    return text;
}

// A button drawn as a plain image.
Button& button(GameObject& parent, std::string name, float x, float y, float w, float h) {
    GameObject& object = place(parent, std::move(name), x, y, w, h);
    object.addComponent<UiImage>();
    return object.addComponent<Button>();
}

// The caption sits on a child of its own, and since labels ignore raycasts a click on it still
// lands on the arrow's image.
Button& arrow(GameObject& row, std::string name, float x, const char* caption) {
    Button& arrowButton = button(row, std::move(name), x, 0.0f, kArrowSize, kArrowSize);
    label(place(arrowButton.gameObject(), "Text", 0.0f, 0.0f, kArrowSize, kArrowSize), caption);
    return arrowButton;
}

// One row in slot k of its panel, counted from the top: name, left arrow, value, right arrow.
template <typename Row>
Row& row(GameObject& panel, std::string name, int slot, int nameText, AudioSource& clickSound) {
    // Slot 0 starts at 360 - 70 = 290 and slot 4 at 10; slot 5 would start at -60, below the
    // panel.
    const float y = kPanelHeight - kRowPitch * static_cast<float>(slot + 1);
    GameObject& object = place(panel, std::move(name), 0.0f, y, kPanelWidth, kRowHeight);
    auto& settingRow = object.addComponent<Row>();
    settingRow.buttonPing = clickSound;

    translatedLabel(object, "Name", 0.0f, 0.0f, kNameWidth, kRowHeight, nameText);
    float x = kNameWidth + kMargin;
    Button& left = arrow(object, "LeftArrow", x, "<");
    x += kArrowSize + kMargin / 2.0f;
    settingRow.value = label(place(object, "Value", x, 0.0f, kValueWidth, kRowHeight));
    x += kValueWidth + kMargin / 2.0f;
    Button& right = arrow(object, "RightArrow", x, ">");
    // A toggle has no direction, so both arrows call the same method. Any other Row has to derive
    // from ArrowSettingRow, or the listeners do not compile.
    if constexpr (std::is_base_of_v<ToggleSettingRow, Row>) {
        left.onClick.addListener(settingRow, &ToggleSettingRow::process);
        right.onClick.addListener(settingRow, &ToggleSettingRow::process);
    } else {
        left.onClick.addListener(settingRow, &ArrowSettingRow::processLeftArrowClick);
        right.onClick.addListener(settingRow, &ArrowSettingRow::processRightArrowClick);
    }
    return settingRow;
}

// References to components that belong to their game objects, gathered so that the later wiring
// steps need not search for them.
struct TabButton {
    Button& button;
    Animator& animator;
    Text& caption;
};

TabButton tabButton(GameObject& window, size_t index) {
    const float x = kMargin + static_cast<float>(index) * (kTabWidth + kTabGap);
    Button& tab =
        button(window, kTabNames[index], x, kWindowHeight - kMargin - kTabHeight, kTabWidth, kTabHeight);
    auto& animator = tab.gameObject().addComponent<Animator>();
    animator.controller = tabButtonController();
    Text& caption =
        translatedLabel(tab.gameObject(), "Text", 0.0f, 0.0f, kTabWidth, kTabHeight, kTabTexts[index]);
    return {tab, animator, caption};
}

GameObject& tabPanel(GameObject& window, std::string name) {
    // Starts at 2 * 20 + 60 = 100, above the OK button and its two margins, and ends at 460, one
    // margin below the tabs at 480.
    return place(window, std::move(name), kMargin, 2.0f * kMargin + kTabHeight, kPanelWidth, kPanelHeight);
}

struct TabPanels {
    GameObject& graphics;
    GameObject& audio;
    GameObject& controls; // nothing on it yet: the camera keys are fixed in the preferences store
    GameObject& camera;
    GameObject& language;
};

TabPanels tabPanels(GameObject& window) {
    // Braces evaluate from left to right, so the panels are created in member order; the names
    // must be listed in that same order.
    TabPanels panels{tabPanel(window, "GraphicsSettings"), tabPanel(window, "AudioSettings"),
                     tabPanel(window, "ControlSettings"), tabPanel(window, "CameraSettings"),
                     tabPanel(window, "LanguageSettings")};
    // The dialog shows the graphics tab whenever it opens; the others wait hidden.
    for (GameObject* hidden : {&panels.audio, &panels.controls, &panels.camera, &panels.language})
        hidden->setActive(false);
    return panels;
}

// Slots restart at 0 in each panel and must not repeat within it, or two rows would lie on top of
// each other. Only the language row is returned, since it is the only one still to be given
// references.
LanguageSetting& addRows(const TabPanels& panels, AudioSource& menuMusic, AudioSource& clickSound) {
    row<ShadowsSetting>(panels.graphics, "ShadowsSetting", 0, kShadowsName, clickSound);
    row<AntialiasingSetting>(panels.graphics, "AntialiasingSetting", 1, kAntiAliasingName, clickSound);
    row<BloomSetting>(panels.graphics, "BloomSetting", 2, kBloomName, clickSound);
    row<BattleMusicVolumeSetting>(panels.audio, "BattleMusicVolumeSetting", 0, kBattleMusicName, clickSound);
    row<MainMenuMusicVolumeSetting>(panels.audio, "MainMenuMusicVolumeSetting", 1, kMenuMusicName, clickSound)
        .mainMenuMusicAudioSource = menuMusic;
    row<CameraMovementSpeed>(panels.camera, "CameraMovementSpeed", 0, kCameraMoveName, clickSound);
    row<CameraRotateSpeedSetting>(panels.camera, "CameraRotateSpeedSetting", 1, kCameraRotateName,
                                  clickSound);
    row<CameraXInvertSetting>(panels.camera, "CameraXInvertSetting", 2, kCameraXInvertName, clickSound);
    row<CameraYInvertSetting>(panels.camera, "CameraYInvertSetting", 3, kCameraYInvertName, clickSound);
    return row<LanguageSetting>(panels.language, "LanguageSetting", 0, kLanguageName, clickSound);
}

// The tabs and OK stay in view whichever panel is open, so the row that changes the language is
// given their captions. The indices follow kTabTexts: 0 graphics, 1 audio, 2 controls, 3 camera, 4
// language.
void relabelOnLanguageChange(LanguageSetting& languageRow, const std::array<TabButton, 5>& tabs,
                             Text& okText) {
    languageRow.graphicsButtonText = tabs[0].caption;
    languageRow.audioButtonText = tabs[1].caption;
    languageRow.controlsButtonText = tabs[2].caption;
    languageRow.cameraButtonText = tabs[3].caption;
    languageRow.languageButtonText = tabs[4].caption;
    languageRow.okButtonText = okText;
}

// Last under the root, so that it is switched on after the tab buttons' animators (see
// SettingsPopUp).
SettingsPopUp& popUp(GameObject& root, const std::array<TabButton, 5>& tabs, const TabPanels& panels) {
    auto& popUp = GameObject::create("SettingsPopUp", root).addComponent<SettingsPopUp>();
    popUp.graphicsButton = tabs[0].animator;
    popUp.audioButton = tabs[1].animator;
    popUp.controlsButton = tabs[2].animator;
    popUp.cameraButton = tabs[3].animator;
    popUp.languageButton = tabs[4].animator;
    popUp.graphicsSettings = panels.graphics;
    popUp.audioSettings = panels.audio;
    popUp.controlSettings = panels.controls;
    popUp.cameraSettings = panels.camera;
    popUp.languageSettings = panels.language;
    popUp.settingsMenu = root;
    // Each index has to match the animator assigned above, or the tab clicked and the tab selected
    // would differ.
    tabs[0].button.onClick.addListener(popUp, &SettingsPopUp::selectGraphics);
    tabs[1].button.onClick.addListener(popUp, &SettingsPopUp::selectAudio);
    tabs[2].button.onClick.addListener(popUp, &SettingsPopUp::selectControls);
    tabs[3].button.onClick.addListener(popUp, &SettingsPopUp::selectCamera);
    tabs[4].button.onClick.addListener(popUp, &SettingsPopUp::selectLanguage);
    return popUp;
}

} // namespace

GameObject& buildSettingsDialog(GameObject& parent, GameObject& mainMenuPanel, GameSettings& gameSettings,
                                AudioSource& menuMusic, AudioSource& clickSound) {
    GameObject& root = GameObject::create("SettingsMenu", parent);
    // Switched off before anything is added, so no component below wakes while its references are
    // still unset.
    root.setActive(false);
    root.addComponent<RectTransform>().stretchToParent();
    // Shades the menu behind and keeps clicks from reaching it.
    root.addComponent<UiImage>().setColor({0.0f, 0.0f, 0.0f, 0.5f});

    GameObject& window = GameObject::create("Window", root);
    window.addComponent<RectTransform>().setSizeDelta({kWindowWidth, kWindowHeight});
    window.addComponent<UiImage>().setColor({0.15f, 0.15f, 0.2f, 1.0f});

    const std::array<TabButton, 5> tabs = {tabButton(window, 0), tabButton(window, 1), tabButton(window, 2),
                                           tabButton(window, 3), tabButton(window, 4)};
    const TabPanels panels = tabPanels(window);
    LanguageSetting& languageRow = addRows(panels, menuMusic, clickSound);
    // Centred: (900 - 200) / 2 = 350, so it spans 350 to 550, and its top at 80 stays one margin
    // under the panels.
    Button& ok = button(window, "OkButton", (kWindowWidth - kOkWidth) / 2.0f, kMargin, kOkWidth, kTabHeight);
    Text& okText = translatedLabel(ok.gameObject(), "Text", 0.0f, 0.0f, kOkWidth, kTabHeight, kOkText);
    relabelOnLanguageChange(languageRow, tabs, okText);

    // Has to follow the window, which holds the tabs, for the switching-on order that popUp relies
    // on.
    SettingsPopUp& dialog = popUp(root, tabs, panels);
    dialog.buttonPing = clickSound;
    dialog.mainMenu = mainMenuPanel;
    dialog.gameSettings = gameSettings;
    ok.onClick.addListener(dialog, &SettingsPopUp::closeSettingsMenu);
    return root;
}

} // namespace kx
