/*
 * Turns the on-screen stick into camera-relative movement and keeps the two transform flags
 * opposite once either request is made. The component publishes itself as the shared instance on
 * awake.
 */
#include "units/control/ControlMenu.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/VirtualJoystick.h"

#include <cmath>

namespace kx {

bool ControlMenu::IsMoving() const {
    const VirtualJoystick* stick = joystick.get();
    return stick &&
           (std::fabs(stick->vertical()) > MOVE_THRESHOLD || std::fabs(stick->horizontal()) > MOVE_THRESHOLD);
}

// The stick is scaled, not cut off at MOVE_THRESHOLD: vertical 0.5 and horizontal 0 give half of
// MOVE_REACH along f.
Vector3 ControlMenu::motionDelta() const {
    const VirtualJoystick* stick = joystick.get();
    const Transform* camera = cam.get();
    if (!stick || !camera)
        return Vector3::zero();
    // Normalizing after convToHoz keeps the camera's tilt from shortening the step.
    const Vector3 f = Utils::convToHoz(camera->forward()).normalized();
    const Vector3 r = Utils::convToHoz(camera->right()).normalized();
    return f * (stick->vertical() * MOVE_REACH) + r * (stick->horizontal() * MOVE_REACH);
}

void ControlMenu::DoTransform() {
    istransform = true;
    isdetransform = false;
    showTransformButton(false);
}

void ControlMenu::DoDeTransform() {
    istransform = false;
    isdetransform = true;
    showTransformButton(true);
}

// One button shows while the other hides, so after DoTransform only the way back is offered.
void ControlMenu::showTransformButton(bool transformShown) {
    if (GameObject* button = transformButton.get())
        button->setActive(transformShown);
    if (GameObject* button = deTransformButton.get())
        button->setActive(!transformShown);
}

void ControlMenu::awake() {
    instance = Handle<ControlMenu>(this);
}

void ControlMenu::onDestroy() {
    // A newer menu that has taken over instance keeps it when an older one is destroyed.
    if (instance == this)
        instance.reset();
}

} // namespace kx
