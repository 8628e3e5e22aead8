/*
 * Tests direct control of a unit on a scene built in code: camera rig, selector, control pad and
 * UnitController, joined by handles. A selected unit is taken over by the control key or by a call
 * to takeControl. From then on its control frames run in place of its AI, the camera rides on its
 * anchor, and the menus change over. Release, death, destruction, a second unit or disabling the
 * controller ends this, and the tests check what is put back. Input, battle mode and time scale
 * are shared by the whole process, so they are restored after each test.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/SandboxState.h"
#include "foundation/settings/GameSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VirtualJoystick.h"
#include "units/control/AttackOneButton.h"
#include "units/control/AttackTwoButton.h"
#include "units/control/BattleMenuOpener.h"
#include "units/control/ControlMenu.h"
#include "units/control/TPSDashboard.h"
#include "units/control/UnitController.h"
#include "units/control/UnitSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kx::test {
namespace {

constexpr float FRAME = 0.05f;

// Compares axis by axis, so a failure names the axis that is off as well as the thing measured.
void expectNear(const Vector3& actual, const Vector3& expected, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Counts its hand-overs and control frames.
class PilotBot : public TestBot {
public:
    float ammoMeter = 1.0f;
    // When false, taking control leaves the aimer hidden.
    bool standardAimer = true;
    int controlFrames = 0, takes = 0, releases = 0;
    // Stays -1 until the first hand-over, so zero frames at the take differs from no take at all.
    int controlFramesAtTake = -1, aiTicksAtTake = -1;

    float getAmmoMeter() override { return ammoMeter; }
    void controlProcessing(Camera&, Transform&) override { ++controlFrames; }
    bool showStandardAimer() override { return standardAimer; }
    // Where a unit type drops its AI's running attack.
    void takeControlExtra() override {
        ++takes;
        // Both counters are noted at the moment of the take, so a test can show that no control
        // frame came before it and no AI tick after it.
        controlFramesAtTake = controlFrames;
        aiTicksAtTake = aiTicks;
    }
    void releaseControlExtra() override { ++releases; }
};

// The battle screen's direct-control objects, wired as the sandbox scene wires them.
class DirectControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list of units is static and could still hold those of an earlier test.
        Bot::clearRepo();
        makeSandbox();
        // The order matters: the pad needs the camera made here, and the controller needs the rig,
        // the selector and the pad. DoEnable comes last, once the controller's handles are filled.
        buildRig();
        selector = &GameObject::create("UnitSelector").addComponent<UnitSelector>();
        buildPad();
        buildController();
        controller->DoEnable();
    }
    void TearDown() override {
        // The battle menu test changes both values, and this puts them back even when a check
        // fails halfway.
        SandboxState::inBattleMode = false;
        Time::setTimeScale(1.0f);
    }

    // Three levels: the root moves with the unit's anchor, the rotator turns, and the eye keeps an
    // offset behind it. Keeping them apart is what lets a release set the eye's offset to zero and
    // move the root instead.
    void buildRig() {
        GameObject& root = GameObject::create("CameraRig");
        // Far from where the units stand, so the rig has to travel to reach an anchor.
        root.transform().setPosition({0, 10, -20});
        mover = &root.addComponent<CharacterController>();
        mover->height = 1.0f;
        rotator = &GameObject::create("CamRotator", root).transform();
        GameObject& eye = GameObject::create("Main Camera", rotator->gameObject());
        eye.setTag("MainCamera");
        eye.addComponent<Camera>();
        sound = &eye.addComponent<AudioSource>();
        camera = &eye.transform();
    }
    void buildPad() {
        GameObject& canvas = GameObject::create("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        GameObject& object = GameObject::create("ControlPad", canvas);
        object.addComponent<RectTransform>();
        pad = &object.addComponent<ControlMenu>();
        GameObject& stick = GameObject::create("Joystick", object);
        RectTransform& rect = stick.addComponent<RectTransform>();
        // Half of 200 is 100, the distance from the centre that counts as full deflection in the
        // pad test.
        rect.setSizeDelta({200, 200});
        joystick = &stick.addComponent<VirtualJoystick>();
        pad->joystick = Handle<VirtualJoystick>(joystick);
        pad->transformButton = Handle<GameObject>(GameObject::create("Transform", object));
        pad->deTransformButton = Handle<GameObject>(GameObject::create("DeTransform", object));
        // Starts as for a unit not yet transformed: just one of the two buttons shows.
        pad->deTransformButton->setActive(false);
        pad->cam = Handle<Transform>(camera);
        object.setActive(false);
        // A second stick, apart from the pad's own. The controller lowers it by JOYSTICK_DROP
        // during control and brings it back to zero afterwards.
        sceneJoystick = &GameObject::create("ScenesJoystick", canvas).addComponent<RectTransform>();
    }
    void buildController() {
        GameObject& object = GameObject::create("UnitController");
        controller = &object.addComponent<UnitController>();
        controller->mainCamera = Handle<Transform>(camera);
        controller->camRotator = Handle<Transform>(rotator);
        controller->camMover = Handle<CharacterController>(mover);
        controller->unitSelector = Handle<UnitSelector>(selector);
        GameObject& menu = GameObject::create("TPSMenu");
        controller->TPSMenu = Handle<GameObject>(menu);
        controller->health = Handle<Text>(GameObject::create("Health", menu).addComponent<Text>());
        controller->ammo = Handle<Transform>(GameObject::create("AmmoBar", menu).transform());
        // The menu, aimer, ammunition panel and release button start hidden and the take button
        // shown, the reverse of the state under control, so the checks see real changes.
        menu.setActive(false);
        GameObject& dashboard = GameObject::create("Dashboard");
        controller->dashboards = Handle<TPSDashboard>(dashboard.addComponent<TPSDashboard>());
        controller->dashboards->ammo = Handle<GameObject>(GameObject::create("Ammo", dashboard));
        controller->dashboards->ammo->setActive(false);
        GameObject& aimerObject = GameObject::create("Aimer");
        aimerObject.setActive(false);
        controller->aimer = Handle<Transform>(aimerObject.transform());
        controller->camAudioSource = Handle<AudioSource>(sound);
        // Half a second outlasts the two frames of 0.05 that a tap runs, so the sound is still
        // playing when it is checked.
        controller->takeControlClip = AudioClip::create("TakeControl", 0.5f);
        controller->releaseControlClip = AudioClip::create("ReleaseControl", 0.5f);
        controller->takeControlButton = Handle<GameObject>(GameObject::create("TakeControlButton"));
        controller->releaseControlButton = Handle<GameObject>(GameObject::create("ReleaseControlButton"));
        controller->releaseControlButton->setActive(false);
        controller->joyStick = Handle<RectTransform>(sceneJoystick);
        controller->controlMenu = Handle<GameObject>(pad->gameObject());
        controller->controlMenuScript = Handle<ControlMenu>(pad);
    }

    // Builds a PilotBot already woken for battle, on team 0 with its body free of gravity, so it
    // stays at the height where it was put.
    PilotBot& unit(const Vector3& at = {}) {
        GameObject& root = GameObject::create("unit");
        root.setLayer(Layers::UNIT_PARTS);
        root.transform().setPosition(at);
        Rigidbody& body = root.addComponent<Rigidbody>();
        body.setUseGravity(false);
        root.addComponent<BoxCollider>();
        GameObject& anchor = GameObject::create("CamAnchor", root);
        // Two above the root, so the rig is expected at the unit's position plus 2 in y.
        anchor.transform().setLocalPosition({0, 2, 0});
        PilotBot& bot = root.addComponent<PilotBot>();
        bot.mainRgBody = Handle<Rigidbody>(body);
        bot.camAnchor = Handle<Transform>(anchor.transform());
        bot.init(0, 1.0f, 1.0f, 50.0f, 100.0f, 0.0f, 1.0f, 1.0f, AIMode::GUARD);
        bot.activateForBattleImmediate();
        return bot;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(FRAME);
    }
    void tap(KeyCode key) {
        input.tap(key);
        // The second frame gives the effects of the press time to show.
        frames(2);
    }
    // The control key with bot selected, as the player does it.
    void takeByKey(PilotBot& bot) {
        frames(2); // awake for battle
        selector->addSelectedBot(bot);
        // Taken from the settings, so the tests hold whatever key is set there.
        tap(keyFromNumber(GameSettings::getControlKey()));
        // A failed ASSERT leaves just this helper; the test that called it goes on.
        ASSERT_TRUE(bot.controlled);
    }
    // An empty handle counts as not shown, so no caller needs a null check first.
    static bool shown(const Handle<GameObject>& object) { return object && object->activeSelf(); }

    Engine engine;
    InputDriver& input = InputDriver::get();
    // Null until SetUp runs the build functions, which set them anew for each test.
    CharacterController* mover = nullptr;
    Transform* rotator = nullptr;
    Transform* camera = nullptr;
    AudioSource* sound = nullptr;
    UnitSelector* selector = nullptr;
    ControlMenu* pad = nullptr;
    VirtualJoystick* joystick = nullptr;
    RectTransform* sceneJoystick = nullptr;
    UnitController* controller = nullptr;
};

TEST_F(DirectControlTest, TheControlKeyWithNothingSelectedChangesNothing) {
    PilotBot& bot = unit();
    frames(2);
    tap(keyFromNumber(GameSettings::getControlKey()));
    // With no unit to take, the key must have no side effect either: no sound, no menu, and the
    // selector stays on.
    EXPECT_FALSE(controller->isControlling());
    EXPECT_FALSE(bot.controlled);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(shown(controller->TPSMenu));
    EXPECT_TRUE(selector->enabled());
}

TEST_F(DirectControlTest, TakingControlStopsTheAIAndTheCameraRidesOnTheUnit) {
    PilotBot& bot = unit({5, 0, 5});
    takeByKey(bot);
    EXPECT_EQ(bot.takes, 1);
    EXPECT_EQ(bot.controlFramesAtTake, 0); // before its first control frame
    EXPECT_TRUE(sound->isPlaying());
    // Selecting is switched off and the selection emptied, so clicks made while steering do not
    // gather units.
    EXPECT_FALSE(selector->enabled());
    EXPECT_TRUE(selector->getSelectedBots().empty());
    EXPECT_TRUE(shown(controller->TPSMenu));
    EXPECT_TRUE(shown(controller->releaseControlButton));
    EXPECT_FALSE(shown(controller->takeControlButton));
    EXPECT_TRUE(pad->gameObject().activeSelf());
    EXPECT_TRUE(controller->aimer->gameObject().activeSelf());
    EXPECT_TRUE(shown(controller->dashboards->ammo));
    EXPECT_EQ(sceneJoystick->anchoredPosition(), Vector2(0, -UnitController::JOYSTICK_DROP));

    const int controlled = bot.controlFrames;
    frames(5);
    // The AI count is still the one noted at the take, so no tick slipped in during the hand-over
    // or the five frames since.
    EXPECT_EQ(bot.aiTicks, bot.aiTicksAtTake);
    // Exactly one control call for each frame, neither skipped nor doubled.
    EXPECT_EQ(bot.controlFrames, controlled + 5);
    // The unit at 5, 0, 5 plus the anchor's height of 2.
    expectNear(mover->transform().position(), {5, 2, 5}, "rig on the anchor");
    expectNear(camera->localPosition(), bot.getTPSCamOffset(), "camera behind the anchor");
}

TEST_F(DirectControlTest, ReleasingControlGivesBackTheAIAndTheFreeCamera) {
    PilotBot& bot = unit();
    takeByKey(bot);
    // Leaves a transform request standing, so the release has something to reset.
    pad->DoTransform();
    // Noted before the release: the rig must move to this point as the eye's offset goes to zero,
    // or the view would jump.
    const Vector3 eye = camera->position();
    // Silenced so that the sound heard next belongs to the release and not to the take.
    sound->stop();
    tap(keyFromNumber(GameSettings::getControlKey()));

    EXPECT_FALSE(bot.controlled);
    EXPECT_EQ(bot.releases, 1);
    EXPECT_FALSE(controller->isControlling());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(selector->enabled());
    expectNear(mover->transform().position(), eye, "rig where the camera was");
    expectNear(camera->localPosition(), Vector3::zero(), "camera back on the rig");
    EXPECT_FALSE(shown(controller->TPSMenu));
    EXPECT_FALSE(shown(controller->releaseControlButton));
    EXPECT_FALSE(pad->gameObject().activeSelf());
    EXPECT_TRUE(pad->IsDetransform());
    EXPECT_FALSE(pad->IsTransform());
    EXPECT_EQ(sceneJoystick->anchoredPosition(), Vector2(0, 0));
    const int ai = bot.aiTicks;
    frames(3);
    // The AI is back at one tick a frame.
    EXPECT_EQ(bot.aiTicks, ai + 3);
}

TEST_F(DirectControlTest, AControlledUnitThatDiesOrVanishesIsHandedBackAtOnce) {
    // A killed unit still exists as an object, while a destroyed one leaves the controller's
    // handle empty. Both must end in the same clean-up.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "killed");
        // A new unit for each case, since the one before is dead; taking it also shows that
        // control works again after a hand-back.
        PilotBot& bot = unit();
        takeByKey(bot);
        pad->DoTransform();
        sound->stop();
        if (destroyed)
            Object::destroy(bot.gameObject());
        else
            bot.doDamage(1000.0f, nullptr);
        frames(2);
        EXPECT_FALSE(controller->isControlling());
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(selector->enabled());
        EXPECT_TRUE(pad->IsDetransform());
        EXPECT_FALSE(shown(controller->TPSMenu));
        // After destruction bot refers to an object that is gone, so it may be read just in the
        // killed case.
        if (!destroyed) {
            EXPECT_EQ(bot.releases, 1);
        }
    }
}

TEST_F(DirectControlTest, TheCameraStopsInFrontOfAWallBehindTheUnit) {
    PilotBot& bot = unit();
    GameObject& wall = GameObject::create("wall");
    wall.setLayer(Layers::BLOCKS);
    // The wall is 0.2 deep around z = -3, so its near face lies at -2.9, and it is tall and wide
    // enough to cover the line from the anchor back to the camera.
    wall.transform().setPosition({0, 2, -3});
    wall.addComponent<BoxCollider>().setSize({10, 10, 0.2f});
    takeByKey(bot);
    frames(1);
    // The camera is held at the wall's near face. Its height stays at the anchor's 2, so it is
    // drawn in along the line and not lifted over the wall.
    EXPECT_NEAR(camera->position().z, -2.9f, 0.05f);
    EXPECT_NEAR(camera->position().y, 2.0f, 1e-3f);
}

TEST_F(DirectControlTest, TheDashboardShowsTheHealthRoundedToEvenAndTheAmmunitionWithinItsBar) {
    PilotBot& bot = unit();
    takeByKey(bot);
    struct Case {
        float health, meter;
        const char* label;
        float fill;
    };
    // Comparisons with NaN are false, so a plain clamp can let it through; the bar must come out
    // empty instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves go to the even neighbour: 12.5 shows as 12, where rounding up would give 13, and 13.5
    // shows as 14. The meter is held between 0 and 1, so -0.11 gives an empty bar and 1.7 a full
    // one.
    for (const Case& c : {Case{12.5f, 0.5f, "12", 0.5f}, Case{13.5f, -0.11f, "14", 0.0f},
                          Case{99.4f, 1.7f, "99", 1.0f}, Case{7.0f, nan, "7", 0.0f}}) {
        SCOPED_TRACE(c.label);
        // Set directly and not through damage, so the label can be tried with exact halves.
        bot.health = c.health;
        bot.ammoMeter = c.meter;
        frames(1);
        EXPECT_EQ(controller->health->text(), c.label);
        expectNear(controller->ammo->localScale(), {c.fill, 1, 1}, "ammunition bar");
    }
}

TEST_F(DirectControlTest, TakingASecondUnitGivesTheFirstItsAIBack) {
    PilotBot& first = unit();
    PilotBot& second = unit({4, 0, 0});
    takeByKey(first);
    // The selector is switched off during control, but adding a unit in code still works.
    selector->addSelectedBot(second); // the on-screen button after a click on the second unit
    controller->takeControl();
    // No frame has run since takeControl, so the first unit is released and the second taken
    // within that one call.
    EXPECT_FALSE(first.controlled);
    EXPECT_EQ(first.releases, 1);
    EXPECT_TRUE(second.controlled);
    EXPECT_EQ(controller->botUnderControl.get(), &second);
}

TEST_F(DirectControlTest, TheQuickTestPutsItsRobotUnderControlWithoutTheKey) {
    PilotBot& bot = unit();
    // A unit without the standard aimer, so the aimer must stay hidden although control is taken.
    bot.standardAimer = false;
    frames(1);
    selector->addSelectedBot(bot);
    controller->takeControl();
    EXPECT_TRUE(bot.controlled);
    EXPECT_FALSE(controller->aimer->gameObject().activeSelf());
    frames(1);
    // takeControl runs no control step of its own; the first comes with the next frame.
    EXPECT_EQ(bot.controlFrames, 1);
}

TEST_F(DirectControlTest, DisablingPutsTheRigBackOnItsCameraAndHidesTheMenu) {
    PilotBot& bot = unit();
    takeByKey(bot);
    // As with a release, the rig must end where the eye was.
    const Vector3 eye = camera->position();
    controller->DoDisable();
    EXPECT_FALSE(controller->enabled());
    expectNear(mover->transform().position(), eye, "rig where the camera was");
    expectNear(camera->localPosition(), Vector3::zero(), "camera back on the rig");
    EXPECT_FALSE(shown(controller->TPSMenu));
    const int controlled = bot.controlFrames;
    frames(2);
    // A disabled controller no longer passes frames to the unit.
    EXPECT_EQ(bot.controlFrames, controlled);
}

TEST_F(DirectControlTest, TheBattleMenuFreezesControlAndSelectionWhileOpen) {
    GameObject& menu = GameObject::create("BattleMenu");
    menu.setActive(false);
    GameObject& object = GameObject::create("BattleMenuOpener");
    auto& opener = object.addComponent<BattleMenuOpener>();
    AudioSource& ping = object.addComponent<AudioSource>();
    ping.setClip(AudioClip::create("ButtonPing", 0.1f));
    opener.buttonPing = Handle<AudioSource>(ping);
    opener.battleMenu = Handle<GameObject>(menu);
    opener.unitController = Handle<UnitController>(controller);
    opener.unitSelector = Handle<UnitSelector>(selector);
    PilotBot& bot = unit();
    takeByKey(bot);

    // The opener ignores the key until battle mode is on, so neither the menu nor its sound
    // reacts.
    tap(KeyCode::Escape); // outside battle mode
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_FALSE(ping.isPlaying());

    SandboxState::inBattleMode = true;
    tap(KeyCode::Escape);
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_TRUE(ping.isPlaying());
    // Opening the menu stops time and switches the selector off, but the engine still runs frames.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(selector->enabled());
    const int controlled = bot.controlFrames;
    frames(3);
    // Three more frames pass with the menu open and none of them reaches the unit.
    EXPECT_EQ(bot.controlFrames, controlled);

    // Stopped so that the next check hears the sound of closing and not that of opening.
    ping.stop();
    tap(KeyCode::Escape);
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(ping.isPlaying());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(selector->enabled()); // even with a unit under control
    // The tap runs frames after the menu has closed, so control has already resumed.
    EXPECT_GT(bot.controlFrames, controlled);

    // Opens the menu once more, to close it by its button in place of the key.
    tap(KeyCode::Escape);
    ping.stop();
    opener.menuOffButton();
    EXPECT_FALSE(menu.activeSelf());
    EXPECT_TRUE(ping.isPlaying());
    EXPECT_TRUE(controller->active);
}

TEST_F(DirectControlTest, ThePadMovesOnlyPastItsThresholdAlongTheFlattenedCameraAxes) {
    EXPECT_EQ(ControlMenu::Instance(), pad); // set when the pad was made
    // buildPad left the pad hidden, and it must be active for the stick to be used.
    pad->gameObject().setActive(true);
    // The downward tilt of 30 degrees must not slow walking: flattened but not stretched back to
    // full length, the forward axis would shrink to about 0.87 and 1.05 would become 0.91.
    rotator->setLocalEulerAngles({30, 90, 0}); // looks down along +x: right is -z
    const Vector2 centre = joystick->getComponent<RectTransform>()->rect().center();
    struct Case {
        Vector2 deflection;
        bool moving;
        Vector3 delta;
    };
    // The offset is five times the deflection: 0.21 up gives 1.05 along x, and 0.5 to the left
    // gives 2.5 along z. An axis has to pass 0.2 by itself to count as moving: 0.2 on both is a
    // length of 0.28, yet the pad reports no movement, though motionDelta still returns the
    // offset.
    for (const Case& c : {Case{{0.2f, 0.2f}, false, {1.0f, 0, -1.0f}}, Case{{0, 0.21f}, true, {1.05f, 0, 0}},
                          Case{{-0.5f, 0}, true, {0, 0, 2.5f}}, Case{{0, -0.6f}, true, {-3.0f, 0, 0}}}) {
        SCOPED_TRACE(c.deflection.x * 10 + c.deflection.y);
        PointerEventData press;
        press.position = centre + c.deflection * 100.0f;
        joystick->onPointerDown(press);
        EXPECT_EQ(pad->IsMoving(), c.moving);
        expectNear(pad->motionDelta(), c.delta, "walking target offset");
        // Lets go of the stick, so the next case starts with a fresh press.
        joystick->onPointerUp(press);
    }
}

TEST_F(DirectControlTest, ThePadsButtonsHoldTheAttackFlagsAndSwitchTheTransformRequest) {
    pad->gameObject().setActive(true);
    auto& one = GameObject::create("Attack1", pad->gameObject()).addComponent<AttackOneButton>();
    auto& two = GameObject::create("Attack2", pad->gameObject()).addComponent<AttackTwoButton>();
    one.controlMenu = Handle<ControlMenu>(pad);
    two.controlMenu = Handle<ControlMenu>(pad);
    one.onPointerDown({});
    two.onPointerDown({});
    EXPECT_TRUE(pad->Attack1());
    EXPECT_TRUE(pad->Attack2());
    one.onPointerUp({});
    EXPECT_FALSE(pad->Attack1());
    // The second button gets no pointer-up here, so hiding the pad must clear its flag, or the
    // attack would go on when the pad returns.
    pad->gameObject().setActive(false); // hidden under a held finger
    EXPECT_FALSE(pad->Attack2());

    // The two requests exclude each other, and the button on show is the one for the opposite
    // change, so it serves to switch back.
    pad->DoTransform();
    EXPECT_TRUE(pad->IsTransform() && !pad->IsDetransform());
    EXPECT_FALSE(pad->transformButton->activeSelf());
    EXPECT_TRUE(pad->deTransformButton->activeSelf());
    pad->DoDeTransform();
    EXPECT_TRUE(!pad->IsTransform() && pad->IsDetransform());
    EXPECT_TRUE(pad->transformButton->activeSelf());
    EXPECT_FALSE(pad->deTransformButton->activeSelf());
}

} // namespace
} // namespace kx::test
