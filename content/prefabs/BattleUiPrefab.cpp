/*
 * Builds the on-screen controls of a battle and the overlays that units carry in the world.
 * buildBattleUi makes the selector, then the control pad, then the controller that needs both, and
 * last the menu opener; each step stores handles in the scripts so that they can reach one
 * another. Most widgets are built hidden and the selector and controller disabled, to be switched
 * on by play. The selection circle and health bar builders are separate and are called per unit or
 * part.
 */
#include "content/prefabs/BattleUiPrefab.h"

#include "content/scenes/SceneWidgets.h"
#include "content/templates/TemplateParts.h"
#include "foundation/camera/CameraController.h"
#include "foundation/core/Layers.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/VirtualJoystick.h"
#include "sandbox/MapManager.h"
#include "units/control/AttackOneButton.h"
#include "units/control/AttackTwoButton.h"
#include "units/control/BattleMenuOpener.h"
#include "units/control/ControlMenu.h"
#include "units/control/CustomKranixDashboard.h"
#include "units/control/TPSDashboard.h"
#include "units/control/TakeControlButton.h"
#include "units/control/UnitController.h"
#include "units/control/UnitSelector.h"
#include "units/core/Bot.h"
#include "units/core/BotComponent.h"
#include "units/overlays/HealthBar.h"
#include "units/overlays/HealthBarBotComponent.h"
#include "units/overlays/SelectionCircle.h"
#include "units/presets/SaudanAimerScript.h"

#include <string>

namespace kx {
namespace {

// Canvas pixels. The pad keeps to the bottom corners, the hand-over buttons and the heads-up
// menu to the top ones, so the middle of the screen stays free for aiming.
constexpr Vector2 kBottomLeft{0, 0};
constexpr Vector2 kBottomRight{1, 0};
// Anchors run from 0 to 1, left to right and bottom to top. Offsets are measured from the anchor,
// so widgets on the right need a negative x and those at the top a negative y to stay on screen.
constexpr Vector2 kTopLeft{0, 1};
constexpr Vector2 kTopRight{1, 1};
// Shared by "Take control" and "Release control", which replace each other in the same place.
// Showing both at once would stack them.
constexpr Vector2 kHandOverButtonAt{-140, -60};
constexpr Vector2 kHandOverButtonSize{240, 70};
constexpr Vector2 kJoystickAt{170, 170};
constexpr float kJoystickSize = 240.0f;
constexpr float kJoystickDeadZone = 0.1f;
constexpr Vector2 kAttack1At{-150, 150};
constexpr float kAttack1Size = 150.0f;
constexpr Vector2 kAttack2At{-330, 110};
constexpr float kAttack2Size = 110.0f;
// Also shared by two buttons, "Transform" and "Close", of which the second starts hidden.
constexpr Vector2 kTransformAt{-150, 330};
constexpr float kTransformSize = 110.0f;
constexpr float kAimerSize = 40.0f;
// The Saudan's aimer tightens while a unit is under it.
constexpr float kSaudanAimerSize = 56.0f;
// A scale on both axes: 56 pixels shrink to about 39 over a unit.
constexpr float kSaudanAimerHitScale = 0.7f;
constexpr float kSaudanAimerClip = 0.3f;
constexpr Vector2 kMenuAt{230, -100};
constexpr Vector2 kMenuSize{420, 160};
constexpr Vector2 kAmmoBarSize{300, 24};
constexpr float kFontSize = 28.0f;

// Hand-over sounds are short clicks.
constexpr float kHandOverClipLength = 0.3f;

// Unit overlays, world units.
constexpr float kBarThickness = 0.12f;
constexpr float kBarDepth = 0.02f;
constexpr float kCircleThickness = 0.01f;
constexpr float kMarkerRadius = 0.6f;
constexpr float kMarkerHeight = 0.02f;

// Made once per buildBattleUi call and passed to every builder, so that widgets share four sprites
// instead of each drawing its own.
struct BattleArt {
    TextureRef button = shadedSprite("BattleButton", 16, 16, {0.15f, 0.18f, 0.22f}, {0.30f, 0.36f, 0.44f});
    TextureRef pad = shadedSprite("PadButton", 16, 16, {0.35f, 0.08f, 0.08f}, {0.75f, 0.20f, 0.15f});
    TextureRef panel = shadedSprite("HudPanel", 16, 16, {0.05f, 0.06f, 0.08f}, {0.12f, 0.14f, 0.18f});
    TextureRef fill = shadedSprite("AmmoFill", 16, 4, {0.85f, 0.60f, 0.10f}, {1.0f, 0.85f, 0.30f});
};

GameObject& imageRect(std::string name, GameObject& parent, Vector2 position, Vector2 size, Vector2 anchor,
                      const TextureRef& sprite) {
    GameObject& object = uiRect(std::move(name), parent, position, size, anchor);
    addImage(object, sprite);
    return object;
}

// Returns the Button rather than its object, because callers mostly go on to add a click listener;
// the object is still at hand through gameObject().
Button& labelledButton(std::string name, GameObject& parent, Vector2 position, Vector2 size, Vector2 anchor,
                       const TextureRef& sprite, std::string label) {
    GameObject& object = imageRect(std::move(name), parent, position, size, anchor, sprite);
    addLabel(object, std::move(label), kFontSize);
    return object.addComponent<Button>();
}

MaterialRef flatColour(std::string name, Color colour) {
    return Material::create(std::move(name), colour);
}

// Names the material after the object, so the object must have its final name by now. Each call
// makes a new material, so recolouring one shape leaves the others alone.
void addShape(GameObject& object, MeshShape shape, Color colour) {
    auto& renderer = object.addComponent<MeshRenderer>();
    renderer.setShape(std::move(shape));
    renderer.setSharedMaterial(flatColour(object.name(), colour));
}

// Has no parent, so it can be put anywhere on the ground without following a unit or the canvas.
// It stays hidden until an order shows it.
GameObject& groundMarker(std::string name, Color colour) {
    GameObject& marker = GameObject::create(std::move(name));
    addShape(marker, MeshShape::cylinder(kMarkerRadius, kMarkerHeight), colour);
    marker.setActive(false);
    return marker;
}

// A bar's two halves, each scaled from its own outer end: the filled part grows from the left.
void barHalves(GameObject& bar, float width, Color filledColour, Transform*& filled, Transform*& empty) {
    // Each half is a full-width box shifted half a width from its own origin, so scaling x keeps
    // the outer end fixed. With width 2 the filled box spans -1 to 1; at 0.75 it spans -1 to 0.5,
    // and the empty one at 0.25 fills 0.5 to 1. The two scales must add up to 1, or the halves
    // overlap or leave a gap.
    GameObject& full = GameObject::create("Filled", bar);
    full.transform().setLocalPosition({-0.5f * width, 0, 0});
    addShape(full, MeshShape::box({width, kBarThickness, kBarDepth}, {0.5f * width, 0, 0}), filledColour);
    GameObject& rest = GameObject::create("Empty", bar);
    rest.transform().setLocalPosition({0.5f * width, 0, 0});
    addShape(rest, MeshShape::box({width, kBarThickness, kBarDepth}, {-0.5f * width, 0, 0}), Color::black());
    filled = &full.transform();
    empty = &rest.transform();
}

// The click on the take-control button is not wired here: its listener is the controller, which
// needs this selector and is built later. buildController adds the listener through the handle
// stored below.
UnitSelector& buildSelector(GameObject& canvas, CameraController& rig, MapManager& mapManager,
                            const BattleArt& art) {
    auto& selector = GameObject::create("UnitSelector").addComponent<UnitSelector>();
    selector.cam = Handle<Camera>(rig.mainCamera->getComponent<Camera>());
    selector.mapManager = Handle<MapManager>(mapManager);
    selector.moveCross = Handle<GameObject>(groundMarker("MoveCross", {0.2f, 0.9f, 0.3f}));
    selector.attackCross = Handle<GameObject>(groundMarker("AttackCross", {0.95f, 0.15f, 0.1f}));
    Button& take = labelledButton("TakeControlButton", canvas, kHandOverButtonAt, kHandOverButtonSize,
                                  kTopRight, art.button, "Take control");
    selector.takeControlButton = Handle<GameObject>(take.gameObject());
    selector.takeControlButtonScript =
        Handle<TakeControlButton>(take.gameObject().addComponent<TakeControlButton>());
    // Hides only the button's object. The handles taken above still reach it and its script, which
    // is how it can be shown later.
    take.gameObject().setActive(false);
    // Disables the script but leaves its object active, unlike the widgets, which are hidden as
    // whole objects.
    selector.setEnabled(false);
    return selector;
}

// AttackButton can be any component with a controlMenu handle. The object gets no Button and no
// click listener, so the component itself has to deal with the press and pass it to the pad.
template <typename AttackButton>
void attackButton(std::string name, ControlMenu& pad, Vector2 position, float size, const BattleArt& art) {
    GameObject& object =
        imageRect(std::move(name), pad.gameObject(), position, {size, size}, kBottomRight, art.pad);
    object.addComponent<AttackButton>().controlMenu = Handle<ControlMenu>(pad);
}

// The pad's object covers the canvas and parents the joystick and all four buttons, so switching
// that one object shows or hides the whole pad. It is hidden last, after its children are
// complete.
ControlMenu& buildControlPad(GameObject& canvas, CameraController& rig, const BattleArt& art) {
    GameObject& object = fullRect("ControlPad", canvas);
    auto& pad = object.addComponent<ControlMenu>();
    pad.cam = rig.mainCamera;
    GameObject& stick =
        imageRect("Joystick", object, kJoystickAt, {kJoystickSize, kJoystickSize}, kBottomLeft, art.panel);
    auto& joystick = stick.addComponent<VirtualJoystick>();
    // Small movements around the centre count as no input, so a resting thumb doesn't make the
    // unit creep.
    joystick.setDeadZone(kJoystickDeadZone);
    pad.joystick = Handle<VirtualJoystick>(joystick);
    attackButton<AttackOneButton>("Attack1Button", pad, kAttack1At, kAttack1Size, art);
    attackButton<AttackTwoButton>("Attack2Button", pad, kAttack2At, kAttack2Size, art);
    Button& transform =
        labelledButton("TransformButton", object, kTransformAt, {kTransformSize, kTransformSize},
                       kBottomRight, art.button, "Transform");
    transform.onClick.addListener(pad, &ControlMenu::DoTransform);
    Button& deTransform = labelledButton("DeTransformButton", object, kTransformAt,
                                         {kTransformSize, kTransformSize}, kBottomRight, art.button, "Close");
    deTransform.onClick.addListener(pad, &ControlMenu::DoDeTransform);
    pad.transformButton = Handle<GameObject>(transform.gameObject());
    pad.deTransformButton = Handle<GameObject>(deTransform.gameObject());
    // Begins in the untransformed state, with only "Transform" on show. The pad holds handles to
    // both buttons so that it can swap them.
    deTransform.gameObject().setActive(false);
    object.setActive(false);
    return pad;
}

// Every unit dashboard begins hidden, so none shows until TPSDashboard picks one. A panel that
// started active would lie over the chosen one, since they all fill the same parent.
GameObject& dashboardPanel(std::string name, GameObject& parent) {
    GameObject& panel = fullRect(std::move(name), parent);
    panel.setActive(false);
    return panel;
}

// Both axes use the same keys, so the aimer keeps its proportions. The look runs from one scale to
// the other over the clip's 0.3 s.
AnimatorState aimerLook(const char* name, float from, float to) {
    using template_parts::curve;
    const std::vector<AnimationClip::Keyframe> keys{{0.0f, from}, {kSaudanAimerClip, to}};
    return template_parts::state(name, kSaudanAimerClip,
                                 {curve("", "localScale.x", keys), curve("", "localScale.y", keys)});
}

// The Saudan's own aimer rides on its dashboard, so it wakes (and looks) only once a Saudan is
// taken. Its holder has no rect, which puts the aimer at the middle of the screen like the
// standard one.
void buildSaudanAimer(GameObject& panel, const BattleArt& art) {
    GameObject& holder = GameObject::create("SaudanAimerHolder", panel);
    GameObject& aimer =
        imageRect("SaudanAimer", holder, {}, {kSaudanAimerSize, kSaudanAimerSize}, {0.5f, 0.5f}, art.fill);
    // The aimer lies at the middle of the screen and would otherwise catch touches meant for what
    // is beneath it.
    aimer.getComponent<UiImage>()->setRaycastTarget(false);
    // The two looks mirror each other: MISS grows from 0.7 to 1 and HIT shrinks from 1 to 0.7, so
    // a change of state starts at the scale where the other one ended.
    Animator& look =
        template_parts::animator(aimer, {aimerLook(SaudanAimerAnim::MISS, kSaudanAimerHitScale, 1.0f),
                                         aimerLook(SaudanAimerAnim::HIT, 1.0f, kSaudanAimerHitScale)});
    aimer.addComponent<SaudanAimerScript>().aimerAnimator = Handle<Animator>(look);
}

void buildRobotDescription(TPSDashboard& dashboard, GameObject& panel, const BattleArt& art) {
    auto& description = panel.addComponent<CustomKranixDashboard>();
    // The back starts with no height and its text stretches with it, inset by 10 pixels on the
    // left and right: 710 - 20 = 690. The title is a sibling, not a child, so resizing the back
    // doesn't stretch it.
    GameObject& back = imageRect("DescriptionBack", panel, {}, {710, 0}, kTopLeft, art.panel);
    GameObject& title = uiRect("DescriptionTitle", panel, {}, {710, 40}, kTopLeft);
    addLabel(title, "Robot", kFontSize);
    GameObject& text = uiRect("Description", back, {}, {690, 0}, kTopLeft);
    text.getComponent<RectTransform>()->stretchToParent(10, 0, 10, 0);
    description.customKranixDescription = Handle<Text>(addLabel(text, "", kFontSize));
    description.customKranixDescriptionBack = Handle<RectTransform>(back.getComponent<RectTransform>());
    description.customKranixDescriptionTitle = Handle<RectTransform>(title.getComponent<RectTransform>());
    dashboard.customKranixDashboardScript = Handle<CustomKranixDashboard>(description);
}

// The heads-up menu: the health, the ammunition bar and the unit dashboards.
TPSDashboard& buildDashboard(GameObject& canvas, UnitController& controller, const BattleArt& art) {
    // Fills in two scripts at once: the controller gets the menu, the health text and the
    // ammunition bar's transform, while the dashboard gets the bar and the panels. The controller
    // must therefore exist before this is called.
    GameObject& menu = imageRect("TPSMenu", canvas, kMenuAt, kMenuSize, kTopLeft, art.panel);
    auto& dashboard = menu.addComponent<TPSDashboard>();
    controller.TPSMenu = Handle<GameObject>(menu);
    controller.health = Handle<Text>(addLabel(uiRect("Health", menu, {0, 40}, {380, 50}), "", kFontSize));

    GameObject& ammo = imageRect("Ammo", menu, {0, -30}, kAmmoBarSize, {0.5f, 0.5f}, art.panel);
    addLabel(ammo, "Ammo", kFontSize * 0.6f);
    GameObject& fill = fullRect("AmmoVal", ammo);
    addImage(fill, art.fill).setRaycastTarget(false);
    // The controller and the dashboard refer to the same fill, one by its transform and the other
    // by its object, so a change made through either is seen by both.
    controller.ammo = Handle<Transform>(fill.transform());
    dashboard.ammo = Handle<GameObject>(ammo);
    dashboard.ammoVal = Handle<GameObject>(fill);

    // Moved down by the menu's own height, 160 pixels, to keep the panels clear of the health and
    // ammunition display. As a child of the menu it is hidden along with it.
    GameObject& panels = uiRect("Dashboards", menu, {0, -kMenuSize.y}, kMenuSize);
    dashboard.dashboards = Handle<Transform>(panels.transform());
    dashboard.droidDashboard = Handle<GameObject>(dashboardPanel("DroidDashboard", panels));
    GameObject& saudan = dashboardPanel("SaudanDashboard", panels);
    buildSaudanAimer(saudan, art);
    dashboard.saudanDashboard = Handle<GameObject>(saudan);
    dashboard.ironfistDashboard = Handle<GameObject>(dashboardPanel("IronfistDashboard", panels));
    GameObject& robot = dashboardPanel("CustomKranixDashboard", panels);
    buildRobotDescription(dashboard, robot, art);
    dashboard.customKranixDashboard = Handle<GameObject>(robot);
    dashboard.mostCommonDashboard = Handle<GameObject>(dashboardPanel("MostCommonDashboard", panels));
    menu.setActive(false);
    return dashboard;
}

// Needs a finished selector and pad, since it copies their handles. cameraJoystick is stored as
// given and is not used here.
UnitController& buildController(GameObject& canvas, CameraController& rig, UnitSelector& selector,
                                ControlMenu& pad, RectTransform* cameraJoystick, const BattleArt& art) {
    auto& controller = GameObject::create("UnitController").addComponent<UnitController>();
    controller.mainCamera = rig.mainCamera;
    controller.camRotator = rig.camRotator;
    controller.camMover = rig.camMover;
    controller.unitSelector = Handle<UnitSelector>(selector);
    // Added to the camera's own object, so the hand-over clicks come from where the player
    // listens, wherever the unit stands.
    controller.camAudioSource = Handle<AudioSource>(rig.mainCamera->gameObject().addComponent<AudioSource>());
    controller.takeControlClip = AudioClip::create("TakeControl", kHandOverClipLength);
    controller.releaseControlClip = AudioClip::create("ReleaseControl", kHandOverClipLength);
    controller.takeControlButton = selector.takeControlButton;
    controller.joyStick = Handle<RectTransform>(cameraJoystick);
    controller.controlMenu = Handle<GameObject>(pad.gameObject());
    controller.controlMenuScript = Handle<ControlMenu>(pad);
    // Completes the button built by buildSelector: the selector owns the handle, but the click
    // goes to the controller.
    if (Button* take = selector.takeControlButton->getComponent<Button>())
        take->onClick.addListener(controller, &UnitController::takeControl);

    Button& release = labelledButton("ReleaseControlButton", canvas, kHandOverButtonAt, kHandOverButtonSize,
                                     kTopRight, art.button, "Release control");
    release.onClick.addListener(controller, &UnitController::releaseControl);
    release.gameObject().setActive(false);
    controller.releaseControlButton = Handle<GameObject>(release.gameObject());

    GameObject& aimer = imageRect("Aimer", canvas, {}, {kAimerSize, kAimerSize}, {0.5f, 0.5f}, art.fill);
    aimer.getComponent<UiImage>()->setRaycastTarget(false);
    aimer.setActive(false);
    controller.aimer = Handle<Transform>(aimer.transform());
    // This call also sets TPSMenu, health and ammo on the controller, so the order matters only in
    // that the controller has to exist first.
    controller.dashboards = Handle<TPSDashboard>(buildDashboard(canvas, controller, art));
    controller.setEnabled(false);
    return controller;
}

} // namespace

// Canvas, rig, map manager, battle menu and click sound must already exist, and the rig's main
// camera must be set, because the builders dereference it. The battle menu is the caller's, but it
// is left hidden on return.
BattleUi buildBattleUi(GameObject& canvas, CameraController& rig, MapManager& mapManager,
                       GameObject& battleMenu, AudioSource& clickSound, RectTransform* cameraJoystick) {
    const BattleArt art;
    BattleUi ui;
    ui.unitSelector = &buildSelector(canvas, rig, mapManager, art);
    ui.controlPad = &buildControlPad(canvas, rig, art);
    // Dereferences the two pointers set just above, so these three calls can't be reordered.
    ui.unitController = &buildController(canvas, rig, *ui.unitSelector, *ui.controlPad, cameraJoystick, art);
    ui.dashboard = ui.unitController->dashboards.get();

    auto& opener = GameObject::create("BattleMenuOpener").addComponent<BattleMenuOpener>();
    opener.buttonPing = Handle<AudioSource>(clickSound);
    opener.battleMenu = Handle<GameObject>(battleMenu);
    opener.unitController = Handle<UnitController>(ui.unitController);
    opener.unitSelector = Handle<UnitSelector>(ui.unitSelector);
    battleMenu.setActive(false);
    ui.battleMenuOpener = &opener;
    return ui;
}

// Makes two children: an invisible click area that stays active, and a visible marker that starts
// hidden. Keeping them apart lets the marker be switched off without losing the area that a click
// has to hit.
GameObject& buildSelectionCircle(Bot& unit, float radius) {
    GameObject& root = unit.gameObject();
    // Always there, so an unselected unit can be clicked.
    GameObject& area = GameObject::create("ClickArea", root);
    area.setLayer(Layers::SELECTION_CIRCLE);
    auto& collider = area.addComponent<SphereCollider>();
    collider.setRadius(radius);
    // A trigger doesn't push bodies away, so the sphere can be wider than the unit without shoving
    // its neighbours.
    collider.setTrigger(true);

    GameObject& marker = GameObject::create("SelectionCircle", root);
    GameObject& ring = GameObject::create("Circle", marker);
    // A square plate as wide as the click sphere: radius 1.5 gives 3 by 3, and 0.01 thick along z.
    // The script moves the ring through its transform, so it sits on a child and leaves the
    // marker's own transform alone.
    addShape(ring, MeshShape::box({2.0f * radius, 2.0f * radius, kCircleThickness}), {0.3f, 1.0f, 0.4f});
    marker.addComponent<SelectionCircle>().circle = Handle<Transform>(ring.transform());
    marker.setActive(false);
    unit.selectionCircle = Handle<GameObject>(marker);
    return marker;
}

// Links both ways: the bar's script holds the unit to read from, and the unit holds the bar's
// object. As a child the bar follows the unit, with height counted in the unit's local space.
GameObject& buildHealthBar(Bot& unit, float height, float width) {
    GameObject& bar = GameObject::create("HealthBar", unit.gameObject());
    bar.transform().setLocalPosition({0, height, 0});
    auto& script = bar.addComponent<HealthBar>();
    Transform* filled = nullptr;
    Transform* empty = nullptr;
    barHalves(bar, width, {0.2f, 0.85f, 0.25f}, filled, empty);
    script.bot = Handle<Bot>(unit);
    script.green = Handle<Transform>(filled);
    script.black = Handle<Transform>(empty);
    unit.healthBar = Handle<GameObject>(bar);
    return bar;
}

// The same bar for a single part, blue instead of green and driven by its own script. It hangs on
// the part's object, so it moves with the part rather than with the unit's root.
GameObject& buildPartHealthBar(BotComponent& part, float height, float width) {
    GameObject& bar = GameObject::create("HealthBar", part.gameObject());
    bar.transform().setLocalPosition({0, height, 0});
    auto& script = bar.addComponent<HealthBarBotComponent>();
    Transform* filled = nullptr;
    Transform* empty = nullptr;
    barHalves(bar, width, {0.2f, 0.45f, 0.95f}, filled, empty);
    script.component = Handle<BotComponent>(part);
    script.blue = Handle<Transform>(filled);
    script.black = Handle<Transform>(empty);
    part.healthBar = Handle<GameObject>(bar);
    return bar;
}

} // namespace kx
