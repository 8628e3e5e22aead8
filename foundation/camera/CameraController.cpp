/*
 * Steers the free camera from mouse and keyboard, once per frame. BotControl mode only turns the
 * view; UI mode turns, flies, drags and zooms, in that order. Turning writes camRotator's local
 * angles, while each translation is worked out as an offset and handed to camMover through
 * moveRig. Drag and zoom share focusPoint, which a middle press or a wheel step sets anew.
 */
#include "foundation/camera/CameraController.h"

#include "foundation/core/SandboxState.h"
#include "foundation/settings/GameSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace kx {
namespace {

// Pitch is kept within 85 degrees of level either way.
float limitPitch(float pitch) {
    // Angles from 180 up stand for the other side of level, 275 being the same as -85. So 100
    // becomes 85 and 200 becomes 275, while 350 passes unchanged.
    if (pitch > 85.0f && pitch < 180.0f)
        return 85.0f;
    if (pitch >= 180.0f && pitch < 275.0f)
        return 275.0f;
    return pitch;
}

// The editors' rotate and scale keys also take the wheel, so the camera leaves it to them.
bool editorModifierHeld() {
    for (int key : {GameSettings::getScaleKey(), GameSettings::getHorizontalRotateKey(),
                    GameSettings::getVerticalRotateKey(), GameSettings::getSidewaysRotateKey()})
        if (Input::getKey(keyFromNumber(key)))
            return true;
    return false;
}

} // namespace

void CameraController::start() {
    // X and Y name the rotation axes, not the mouse axes: xRotFactor scales pitch and yRotFactor
    // yaw. The settings are read here and not in update, so a later change waits for the next
    // start.
    xRotFactor = GameSettings::isCameraXInvertOn() ? -3.0f : 3.0f;
    yRotFactor = GameSettings::isCameraYInvertOn() ? -3.0f : 3.0f;
    focusPoint = Vector3::zero();
}

void CameraController::update() {
    if (!canMove() || !camRotator || !camMover)
        return;
    if (camMode == CamMode::BotControl) {
        updateCamRotation(Input::getAxis("Mouse X"), Input::getAxis("Mouse Y"));
        return;
    }
    if (Input::getMouseButton(1))
        updateCamRotation(Input::getAxis("Mouse X"), Input::getAxis("Mouse Y"));
    moveWithKeys();
    // Must come before drag, which already runs on the frame of the press and would otherwise pull
    // toward the previous focus point.
    if (Input::getMouseButtonDown(2))
        setFocusPoint();
    if (Input::getMouseButton(2))
        drag();
    zoom(Input::mouseScrollDelta().y);
}

// A campaign map may hold the camera still for its opening; a battle always frees it.
bool CameraController::canMove() const {
    return SandboxState::inBattleMode || Time::timeSinceLevelLoad() > SandboxState::timeTillCanMoveCam;
}

void CameraController::moveWithKeys() {
    const Vector3 forward = camRotator->forward();
    const Vector3 right = camRotator->right();
    Vector3 direction;
    // When opposite keys are held together the first one tested wins: forward, right and up.
    if (Input::getKey(GameSettings::getCamForwardKey()))
        direction += forward;
    else if (Input::getKey(GameSettings::getCamBackKey()))
        direction -= forward;
    if (Input::getKey(GameSettings::getCamRightKey()))
        direction += right;
    else if (Input::getKey(GameSettings::getCamLeftKey()))
        direction -= right;
    if (Input::getKey(GameSettings::getCamUpKey()))
        direction += Vector3::up();
    else if (Input::getKey(GameSettings::getCamDownKey()))
        direction -= Vector3::up();
    // With camSpeed 1 the rig flies 10 units a second, or 50 with Space; normalizing the direction
    // keeps diagonals from being faster.
    const float speed = Input::getKey(KeyCode::Space) ? 50.0f : 10.0f;
    moveRig(direction.normalized() * (speed * camSpeed * Time::unscaledDeltaTime()));
}

void CameraController::updateCamRotation(float xDelta, float yDelta) {
    const float rotateSpeed = GameSettings::getCamRotateSpeed();
    const Vector3 euler = camRotator->localEulerAngles();
    const float pitch = limitPitch(euler.x - rotateSpeed * yDelta * xRotFactor);
    const float yaw = euler.y + rotateSpeed * xDelta * yRotFactor;
    camRotator->setLocalEulerAngles({pitch, yaw, 0.0f});
}

void CameraController::setFocusPoint() {
    Ray ray;
    if (!mouseRay(ray))
        return;
    RaycastHit hit;
    // A miss still yields a point, so drag and zoom also work over empty space.
    if (Physics::raycast(ray.origin, ray.direction, hit, 1000.0f, focusLayer))
        focusPoint = hit.point;
    else
        focusPoint = camMover->transform().position() + ray.direction * defaultFocusDistance;
}

// Moves the rig so that the focus point stays under the cursor.
void CameraController::drag() {
    Ray ray;
    if (!mouseRay(ray))
        return;
    const Vector3 d = ray.direction.normalized();
    const Vector3 n = camRotator->forward().normalized();
    const float along = Vector3::dot(n, -d);
    // Distance to step back from the focus point along the cursor's ray so that the camera keeps
    // its depth along the view direction. With the focus 10 units straight ahead, along is -1 and
    // t is -10 / -1 = 10. A ray almost square to the view direction gets 0 instead of a division
    // by nearly zero.
    const float t = std::fabs(along) < 8.0f * Mathf::Epsilon
                        ? 0.0f
                        : (Vector3::dot(n, camRotator->position()) - Vector3::dot(n, focusPoint)) / along;
    moveRig(focusPoint - d * t - camMover->transform().position());
}

// Each whole wheel step covers a tenth of the way to the point under the cursor.
void CameraController::zoom(float scroll) {
    if (std::fabs(scroll) <= 0.5f || editorModifierHeld())
        return;
    setFocusPoint();
    // Two steps in one frame cover 0.2 of the way, so a point 50 units off comes 10 units nearer;
    // a negative scroll backs away by the same share.
    moveRig((focusPoint - camMover->transform().position()) * (Mathf::round(scroll) * 0.1f));
}

bool CameraController::mouseRay(Ray& ray) const {
    // Camera::main() is used only when mainCamera is unset; if no camera is found, ray is left
    // untouched.
    const Camera* camera = mainCamera ? mainCamera->getComponent<Camera>() : Camera::main();
    if (!camera)
        return false;
    ray = camera->screenPointToRay(Input::mousePosition());
    return true;
}

void CameraController::moveRig(const Vector3& motion) {
    if (motion.sqrMagnitude() > 0.0f)
        camMover->move(motion);
}

// Mode and cursor change together, since the mouse rays of drag and zoom start from the cursor's
// position.
void CameraController::setCameraToUI() {
    camMode = CamMode::UI;
    Input::setCursorVisible(true);
    Input::setCursorLockState(CursorLockMode::Confined);
}

// Here the mouse turns the view without a button held, so the cursor is hidden and locked.
void CameraController::setCameraToBotControl() {
    camMode = CamMode::BotControl;
    Input::setCursorVisible(false);
    Input::setCursorLockState(CursorLockMode::Locked);
}

} // namespace kx
