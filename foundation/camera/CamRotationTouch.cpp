#include "foundation/camera/CamRotationTouch.h"

#include "foundation/settings/GameSettings.h"
#include "platform/core/Transform.h"

namespace kx {

void CamRotationTouch::onPointerDown(const PointerEventData& data) {
    prevPos = data.position;
    distance = 0.0f;
}

void CamRotationTouch::onDrag(const PointerEventData& data) {
    direction = data.position - prevPos;
    prevPos = data.position;
    distance += direction.magnitude();
    rotate();
}

// The invert settings are for the mouse only: a finger pushes the view the way it moves.
void CamRotationTouch::rotate() {
    if (!kamera)
        return;
    const float rotateSpeed = GameSettings::getCamRotateSpeed();
    const Vector3 euler = kamera->eulerAngles();
    float pitch = euler.x + direction.y * rotateSpeed / -3.0f;
    if (pitch >= 180.0f && pitch < 275.0f)
        pitch = 275.0f;
    else if (pitch > 85.0f && pitch < 180.0f)
        pitch = 85.0f;
    const float yaw = euler.y + direction.x * rotateSpeed / 3.0f;
    kamera->setEulerAngles({pitch, yaw, 0.0f});
}

} // namespace kx
