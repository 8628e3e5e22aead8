/*
 * Drives a camera rig with simulated keys, mouse, wheel, touch and joystick, and checks where it
 * ends up and how it is turned. Input goes in through InputDriver or EventSystem, a frame is run
 * where the code polls for it, and the pose is read back from the rig's transforms. The rig splits
 * the work: the root carries the CharacterController and moves, the rotator beneath it holds pitch
 * and yaw, and the camera follows both. Settings and the lock, battle and drag values are static,
 * so the fixture resets them before and after a test.
 */
#include "foundation/camera/CamRotationTouch.h"
#include "foundation/camera/CameraController.h"
#include "foundation/camera/CameraLockOnMenuOpen.h"
#include "foundation/camera/PanningJoyStick.h"
#include "foundation/core/SandboxState.h"
#include "foundation/settings/GameSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputDriver.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Preferences.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/VirtualJoystick.h"

#include "tests/support/PersistentFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kx {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 0.05f; // real seconds per frame
const Vector2 kScreenCentre{640, 360};

// Compares component by component without wrapping angles: 275 and -85 would count as different,
// so expected poses are written in the 0 to 360 form that localEulerAngles returns.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::resetForTests();
        GameObject::create("Settings").addComponent<GameSettings>();
        resetStatics();
        input.setMousePosition(kScreenCentre);
    }
    void TearDown() override {
        resetStatics();
        GameSettings::resetForTests();
    }
    // These statics outlive a single test's engine; a leftover lock time or battle flag would
    // change whether the next rig reacts to input.
    static void resetStatics() {
        SandboxState::inBattleMode = false;
        SandboxState::timeTillCanMoveCam = 0.0f;
        CamRotationTouch::distance = 0.0f;
    }

    // The rig as the scenes have it: a root with the mover, the rotator, the camera under it.
    CameraController& rig(const Vector3& at, float pitch = 0.0f, float yaw = 0.0f) {
        // The controller's references are filled in before a frame runs. A test that changes a
        // setting read at start has to do so before the first frame after this call.
        GameObject& o = GameObject::create("CameraRig");
        o.transform().setPosition(at);
        auto& mover = o.addComponent<CharacterController>();
        mover.height = 1.0f;
        GameObject& rotator = GameObject::create("CamRotator", o);
        rotator.transform().setLocalEulerAngles({pitch, yaw, 0});
        GameObject& camera = GameObject::create("Main Camera", rotator);
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        auto& c = o.addComponent<CameraController>();
        c.mainCamera = camera.transform();
        c.camRotator = rotator.transform();
        c.camMover = mover;
        return c;
    }
    static GameObject& wall(const Vector3& at, const Vector3& size) {
        GameObject& o = GameObject::create("wall");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    static Vector3 pose(const CameraController& c) { return c.camRotator->localEulerAngles(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(kFrame);
    }
    // Keys held for n frames, then released; returns how far the rig went meanwhile.
    Vector3 holdKeys(CameraController& c, const std::vector<KeyCode>& keys, int n) {
        // The distance is taken before the keys are released, so it covers exactly n frames. The
        // extra frame afterwards lets the release take effect, so the next call does not start
        // with these keys still down.
        const Vector3 from = c.transform().position();
        for (KeyCode k : keys)
            input.pressKey(k);
        frames(n);
        const Vector3 moved = c.transform().position() - from;
        for (KeyCode k : keys)
            input.releaseKey(k);
        frames(1);
        return moved;
    }
    // One frame uses up the movement. Ten pixels make one mouse unit, which turns the rig 3
    // degrees at rotate speed 1.
    void mouseTurn(Vector2 pixels) {
        input.moveMouse(pixels);
        frames(1);
    }
    void scroll(float notches) {
        input.scroll({0, notches});
        frames(1);
    }

    // A canvas and a raycast-target image at (x, y, w, h) on it.
    GameObject& surface(float x, float y, float w, float h) {
        GameObject& canvas = GameObject::create("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        GameObject& o = GameObject::create("Surface", canvas);
        auto& rt = o.addComponent<RectTransform>();
        // Anchors and pivot in the corner make the position that corner and the size delta the
        // full size, so pointer coordinates follow directly: (100, 100, 200, 200) has its centre
        // at (200, 200).
        rt.setAnchorMin({0, 0});
        rt.setAnchorMax({0, 0});
        rt.setPivot({0, 0});
        rt.setAnchoredPosition({x, y});
        rt.setSizeDelta({w, h});
        o.addComponent<UiImage>();
        return o;
    }

    // Declared above engine so that it is made before it and destroyed after it: the engine starts
    // and shuts down while the folder is there.
    test::PersistentFolder folder;

    const std::string& root = folder.path();
    Engine engine;
    InputDriver& input = InputDriver::get();
};

TEST_F(CameraRigTest, KeysFlyAlongTheRotatorInRealTimeWhilePaused) {
    // Pitched 30 degrees down, turned to face +x: forward sinks, right is -z.
    CameraController& c = rig({0, 10, 0}, 30, 90);
    c.camSpeed = 2.0f;
    GameSettings::setCamMovementSpeed(3.0f); // the joystick's factor, not the keys'
    frames(1);
    Time::setTimeScale(0.0f);
    // Pitch 30 puts cos 30 on the horizontal part and -sin 30 = -0.5 on y; yaw 90 turns the
    // horizontal part to +x.
    const Vector3 forward{std::cos(30 * Mathf::Deg2Rad), -0.5f, 0};
    const Vector3 right{0, 0, -1};
    struct Case {
        std::vector<KeyCode> keys;
        Vector3 direction;
        float speed;
    };
    const std::vector<Case> cases{
        {{KeyCode::W}, forward, 10},
        {{KeyCode::S}, -forward, 10},
        {{KeyCode::W, KeyCode::S}, forward, 10}, // forward wins
        {{KeyCode::D}, right, 10},
        {{KeyCode::A}, -right, 10},
        {{KeyCode::D, KeyCode::A}, right, 10}, // right wins
        {{KeyCode::E}, Vector3::up(), 10},
        {{KeyCode::Q}, Vector3::down(), 10},
        {{KeyCode::E, KeyCode::Q}, Vector3::up(), 10}, // up wins
        {{KeyCode::W, KeyCode::D}, (forward + right).normalized(), 10},
        {{KeyCode::W, KeyCode::Space}, forward, 50},
        {{KeyCode::Space}, Vector3::zero(), 50},
    };
    for (const Case& k : cases) {
        const Vector3 moved = holdKeys(c, k.keys, 4);
        // Four frames are 0.2 s, so speed 10 times camSpeed 2 gives 4 units, and the fast 50 gives
        // 20. If the joystick's factor of 3 leaked in, a plain key would give 12; if the pause
        // applied, 0.
        expectNear(moved, k.direction * (k.speed * 2.0f * 4 * kFrame), 1e-3f,
                   "keys " + std::to_string(k.keys.size()) + " first " +
                       std::to_string(keyNumber(k.keys[0])));
    }
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), kFrame); // the game clock stood still throughout
}

TEST_F(CameraRigTest, MovementKeysAreTheKeyNamesOfTheSettings) {
    GameSettings::setCamForwardKey("i");
    GameSettings::setCamUpKey("space");
    CameraController& c = rig({0, 10, 0});
    frames(1);
    expectNear(holdKeys(c, {KeyCode::W}, 2), Vector3::zero(), 1e-6f, "old forward key");
    expectNear(holdKeys(c, {KeyCode::I}, 2), Vector3::forward() * (10 * 2 * kFrame), 1e-4f,
               "new forward key");
    // Space is also the fast key.
    expectNear(holdKeys(c, {KeyCode::Space}, 2), Vector3::up() * (50 * 2 * kFrame), 1e-4f, "space as up");
}

TEST_F(CameraRigTest, MouseTurningLimitsThePitchTo85DegreesEitherWay) {
    CameraController& c = rig({0, 10, 0});
    frames(1);
    input.pressMouseButton(1);
    struct Case {
        float startPitch;
        float mousePixelsUp; // "Mouse Y" reads a tenth; the pitch drops 3 degrees per unit
        float pitch;
    };
    // Angles above 180 mean looking up, so 275 is 85 degrees up. From 290, 300 pixels are 30 units
    // and take off 90 degrees, giving 200; that has to end at 275 and not at the downward limit of
    // 85.
    for (const Case& k : {Case{80, -20, 85},                                              // 86 -> 85
                          Case{290, 300, 275},                                            // 200 -> 275
                          Case{300, 100, 275},                                            // 270 -> 275
                          Case{280, 10, 277}, Case{30, -100, 60}, Case{350, -100, 20}}) { // 380 wraps
        c.camRotator->setLocalEulerAngles({k.startPitch, 40, 0});
        mouseTurn({0, k.mousePixelsUp});
        EXPECT_NEAR(pose(c).x, k.pitch, 1e-3f) << "from " << k.startPitch;
        EXPECT_NEAR(pose(c).y, 40.0f, 1e-3f) << "from " << k.startPitch;
    }
}

TEST_F(CameraRigTest, MouseTurnsWithTheRightButtonInUiModeAndAlwaysInBotControl) {
    GameSettings::setCamRotateSpeed(2.0f);
    CameraController& c = rig({0, 10, 0}, 20, 100);
    frames(1);
    EXPECT_EQ(c.getCamMode(), CameraController::CamMode::UI);
    mouseTurn({30, 30});
    expectNear(pose(c), {20, 100, 0}, 1e-3f, "ui mode, no button");

    input.pressMouseButton(1);
    mouseTurn({10, 10}); // 1 unit each way at speed 2: 6 degrees
    expectNear(pose(c), {14, 106, 0}, 1e-3f, "ui mode, right button");
    input.releaseMouseButton(1);
    frames(1);

    c.setCameraToBotControl();
    EXPECT_FALSE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
    const Vector3 at = c.transform().position();
    input.pressKey(KeyCode::W);
    mouseTurn({-10, -10});
    // One unit back each way undoes the last turn, 14 to 20 and 106 to 100, this time with no
    // button held.
    expectNear(pose(c), {20, 100, 0}, 1e-3f, "bot control");
    expectNear(c.transform().position(), at, 1e-6f, "bot control ignores the keys");
    input.releaseKey(KeyCode::W);

    c.setCameraToUI();
    EXPECT_TRUE(Input::cursorVisible());
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Confined);
}

TEST_F(CameraRigTest, InvertSettingsFlipTheAxesOfRigsStartedAfterwards) {
    struct Case {
        bool invertX, invertY;
        Vector3 pose;
    };
    // Mouse up and right by 2 units each: 6 degrees.
    for (const Case& k : {Case{false, false, {24, 106, 0}}, Case{true, false, {36, 106, 0}},
                          Case{false, true, {24, 94, 0}}, Case{true, true, {36, 94, 0}}}) {
        // X and Y name the axis of rotation, not the mouse direction: inverting X flips the pitch,
        // so mouse up gives 36 instead of 24, and inverting Y flips the yaw, 94 instead of 106.
        k.invertX ? GameSettings::setCameraXInvertOn() : GameSettings::setCameraXInvertOff();
        k.invertY ? GameSettings::setCameraYInvertOn() : GameSettings::setCameraYInvertOff();
        CameraController& c = rig({0, 10, 0}, 30, 100);
        // Runs the controller's start, which reads the invert settings; switching them off below
        // must then leave this rig unchanged.
        frames(1);
        c.setCameraToBotControl();
        GameSettings::setCameraXInvertOff(); // read at start only
        GameSettings::setCameraYInvertOff();
        mouseTurn({20, 20});
        expectNear(pose(c), k.pose, 1e-3f,
                   "invert x " + std::to_string(k.invertX) + " y " + std::to_string(k.invertY));
        Object::destroy(c.gameObject());
        frames(1);
    }
}

TEST_F(CameraRigTest, WheelZoomsByWholeTenthsTowardThePointUnderTheCursor) {
    wall({0, 0, 20}, {40, 40, 1}); // its face at z = 19.5
    CameraController& c = rig({0, 0, 0});
    frames(1);
    struct Case {
        float notches;
        KeyCode held;
        float z;
    };
    // One notch moves a tenth of the 19.5 units to the focus, 1.95. Halves round to the even
    // number: 0.5 gives 0 and no move, 2.5 gives 2 tenths or 3.9, and 3.5 gives 4 tenths or 7.8.
    // Holding Control, Alt, Z or X blocks the zoom.
    for (const Case& k :
         {Case{0.5f, KeyCode::None, 0}, Case{1, KeyCode::None, 1.95f}, Case{2.5f, KeyCode::None, 3.9f},
          Case{3.5f, KeyCode::None, 7.8f}, Case{-1, KeyCode::None, -1.95f}, Case{1, KeyCode::LeftControl, 0},
          Case{1, KeyCode::LeftAlt, 0}, Case{1, KeyCode::Z, 0}, Case{1, KeyCode::X, 0}}) {
        c.transform().setPosition(Vector3::zero());
        if (k.held != KeyCode::None)
            input.pressKey(k.held);
        scroll(k.notches);
        expectNear(c.transform().position(), {0, 0, k.z}, 1e-3f,
                   "scroll " + std::to_string(k.notches) + " key " + std::to_string(keyNumber(k.held)));
        // A scroll that does not zoom must leave the focus untouched. It is cleared at the end of
        // a pass so that an earlier hit cannot affect the next check.
        EXPECT_EQ(c.focusPoint == Vector3(0, 0, 19.5f), k.z != 0.0f) << k.notches;
        if (k.held != KeyCode::None)
            input.releaseKey(k.held);
        c.focusPoint = Vector3::zero();
    }

    // Nothing under the cursor: the focus lies the default distance along the ray.
    c.defaultFocusDistance = 30.0f;
    c.transform().setPosition(Vector3::zero());
    c.camRotator->setLocalEulerAngles({0, 180, 0});
    // A tenth of the default distance of 30 is 3, and yaw 180 makes the ray run toward -z.
    scroll(1);
    expectNear(c.transform().position(), {0, 0, -3}, 1e-3f, "no hit");
}

TEST_F(CameraRigTest, TheRigStopsAndSlidesAtWallsInsteadOfPassingThrough) {
    wall({3, 1, 0}, {1, 4, 20}); // x from 2.5 to 3.5
    CameraController& c = rig({0, 1, 0}, 0, 90);
    frames(1);
    holdKeys(c, {KeyCode::W}, 10); // 5 units if nothing were there
    const float stop = c.transform().position().x;
    // The face is at x = 2.5, so the rig's centre halts 0.5 to 0.7 short of it, the room taken by
    // the mover's body.
    EXPECT_GT(stop, 1.8f);
    EXPECT_LT(stop, 2.0f);

    // Pressed into the wall at 45 degrees the sideways part carries on.
    const Vector3 moved = holdKeys(c, {KeyCode::W, KeyCode::D}, 4);
    EXPECT_NEAR(c.transform().position().x, stop, 0.05f);
    // At yaw 90, right is -z. Of the 10 units per second, 1/sqrt(2) goes sideways, about 1.41
    // units in 0.2 s, and the blocked part must not slow it.
    EXPECT_NEAR(moved.z, -10 * 4 * kFrame / std::sqrt(2.0f), 0.05f);

    // Zooming far past the wall's face ends in front of it.
    c.transform().setPosition({0, 1, 0});
    // Twenty tenths of the 2.5 units to the face are 5 units, which would land beyond the wall's
    // far side at 3.5. The move has to be stopped on the way, not just tested at its end.
    scroll(20);
    EXPECT_GT(c.transform().position().x, 1.8f);
    EXPECT_LT(c.transform().position().x, 2.0f);
}

TEST_F(CameraRigTest, MiddleDragKeepsThePointUnderTheCursor) {
    wall({0, 0, 20}, {40, 40, 1});
    CameraController& c = rig({0, 0, 0});
    frames(1);
    input.pressMouseButton(2);
    // Lets the press be seen with the cursor still at the centre, since the focus is taken then
    // and kept for the drag.
    frames(1);
    expectNear(c.focusPoint, {0, 0, 19.5f}, 1e-3f, "focus at the press");
    for (Vector2 to : {Vector2{740, 360}, Vector2{500, 600}, Vector2{900, 100}}) {
        input.setMousePosition(to);
        frames(1);
        // Built after the frame because the drag has moved the camera. Taking the part along the
        // ray off the vector to the focus leaves its offset from the ray, which must be close to
        // zero.
        const Ray ray = c.mainCamera->getComponent<Camera>()->screenPointToRay(to);
        const Vector3 d = ray.direction.normalized();
        const Vector3 toFocus = c.focusPoint - ray.origin;
        const Vector3 offRay = toFocus - d * Vector3::dot(toFocus, d);
        EXPECT_LT(offRay.magnitude(), 1e-2f) << to.toString();
        EXPECT_NEAR(c.transform().position().z, 0.0f, 1e-3f) << "stays in the camera's plane";
    }
    // The cursor ended right of centre, so the world went right and the camera left.
    EXPECT_LT(c.transform().position().x, 0.0f);
}

TEST_F(CameraRigTest, TouchDragTurnsTheCameraAndMeasuresThePathSinceThePress) {
    // Covers a 1280 x 720 screen, so the presses below land on it. The events reach the handlers
    // at once, which is why the pose is checked without running a frame.
    GameObject& o = surface(0, 0, 1280, 720);
    CameraController& c = rig({0, 10, 0}, 20, 50);
    auto& touch = o.addComponent<CamRotationTouch>();
    touch.kamera = c.camRotator;
    frames(1);
    EventSystem& events = EventSystem::current();

    CamRotationTouch::distance = 99.0f;
    events.pointerDown({100, 100});
    EXPECT_EQ(CamRotationTouch::dragDistance(), 0.0f);
    events.pointerMove({106, 100});
    EXPECT_NEAR(CamRotationTouch::distance, 6.0f, 1e-5f);
    EXPECT_NEAR(pose(c).y, 52.0f, 1e-3f); // a third of a degree per pixel
    events.pointerMove({100, 100});
    EXPECT_NEAR(CamRotationTouch::distance, 12.0f, 1e-5f); // path length, not the offset
    EXPECT_NEAR(pose(c).y, 50.0f, 1e-3f);
    events.pointerMove({100, 130}); // up 30 pixels: looks 10 degrees higher
    EXPECT_NEAR(CamRotationTouch::distance, 42.0f, 1e-4f);
    EXPECT_NEAR(pose(c).x, 10.0f, 1e-3f);
    events.pointerUp({100, 130});

    c.camRotator->setLocalEulerAngles({80, 50, 0});
    events.pointerDown({300, 300});
    EXPECT_EQ(CamRotationTouch::distance, 0.0f);
    events.pointerMove({300, 270}); // 90 would pass the limit
    EXPECT_NEAR(pose(c).x, 85.0f, 1e-3f);
    events.pointerUp({300, 270});
}

TEST_F(CameraRigTest, TheControllerIsOffWhileAMenuIsShown) {
    CameraController& c = rig({0, 10, 0});
    GameObject& menu = GameObject::create("Menu");
    // Hidden before the component is added, so the lock does not apply until the menu is shown.
    // Showing and hiding it then switch the controller at once, without a frame.
    menu.setActive(false);
    menu.addComponent<CameraLockOnMenuOpen>().cameraController = c;
    frames(1);

    menu.setActive(true);
    EXPECT_FALSE(c.enabled());
    expectNear(holdKeys(c, {KeyCode::W}, 2), Vector3::zero(), 1e-6f, "menu shown");
    menu.setActive(false);
    EXPECT_TRUE(c.enabled());
    EXPECT_GT(holdKeys(c, {KeyCode::W}, 2).z, 0.5f);
}

TEST_F(CameraRigTest, KeysMouseAndWheelWaitForTheCameraLockTimeOutsideBattle) {
    wall({0, 0, 20}, {40, 40, 1});
    // The lock lasts 0.5 s of scene time. No frame is run between building the rig and pressing
    // the inputs, so the frame numbers below count from the start of the scene.
    SandboxState::timeTillCanMoveCam = 10 * kFrame;
    CameraController& c = rig({0, 0, 0});
    input.pressKey(KeyCode::W);
    input.pressMouseButton(1);
    input.moveMouse({0, 50});
    input.scroll({0, 3});
    frames(1);
    // Mouse and wheel movement last for one frame and have to be sent again, while the key and the
    // button stay down.
    input.moveMouse({0, 50});
    input.scroll({0, 3});
    frames(8); // the scene clock reaches 9 frames
    expectNear(c.transform().position(), Vector3::zero(), 1e-6f, "locked");
    expectNear(pose(c), Vector3::zero(), 1e-6f, "locked");

    SandboxState::inBattleMode = true; // a battle frees the camera at once
    frames(1);
    EXPECT_GT(c.transform().position().z, 0.1f);
    SandboxState::inBattleMode = false;
    const float z = c.transform().position().z;
    frames(1); // frame 11: past the lock time
    EXPECT_GT(c.transform().position().z, z);
}

TEST_F(CameraRigTest, JoystickPansInRealTimeEvenWhileTheKeysAreLocked) {
    SandboxState::timeTillCanMoveCam = 1000.0f;
    GameSettings::setCamMovementSpeed(2.0f);
    GameObject& stick = surface(100, 100, 200, 200); // centre (200, 200)
    auto& joystick = stick.addComponent<VirtualJoystick>();
    CameraController& c = rig({0, 10, 0}, 0, 90); // forward +x, right -z
    auto& pan = stick.addComponent<PanningJoyStick>();
    // The stick moves the same CharacterController as the keys but does not go through the
    // CameraController, so the lock on the keys does not hold it back.
    pan.charCont = c.camMover;
    pan.camRotator = c.camRotator;
    pan.joystick = joystick;
    pan.speedFactor = 0.5f;
    frames(1);
    expectNear(c.transform().position(), {0, 10, 0}, 1e-6f, "stick at rest");

    EventSystem& events = EventSystem::current();
    events.pointerDown({200, 200});
    events.pointerMove({300, 300}); // full tilt, up and right at 45 degrees
    const Vector3 tilt{std::sqrt(0.5f), 0, -std::sqrt(0.5f)};
    // No further pointer events are sent, so the stick has to keep its tilt while held. At 10
    // units per second, 4 frames give 2 units whatever the time scale, 0 included.
    for (float scale : {1.0f, 0.5f, 0.0f}) {
        Time::setTimeScale(scale);
        const Vector3 from = c.transform().position();
        frames(4);
        // 0.5 x 10 x 2 units per real second.
        expectNear(c.transform().position() - from, tilt * (10.0f * 4 * kFrame), 1e-3f,
                   "time scale " + std::to_string(scale));
    }
    events.pointerUp({300, 300});
    const Vector3 rest = c.transform().position();
    frames(2);
    expectNear(c.transform().position(), rest, 1e-6f, "released");
}

} // namespace
} // namespace kx
