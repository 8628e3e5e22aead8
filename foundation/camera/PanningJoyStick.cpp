/*
 * Turns the stick's two axes into a horizontal and forward pan and moves the character controller
 * by it, doing nothing while a handle is unset or the stick is centred.
 */
#include "foundation/camera/PanningJoyStick.h"

#include "foundation/settings/GameSettings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/VirtualJoystick.h"

namespace kx {

void PanningJoyStick::update() {
    if (!charCont || !camRotator || !joystick)
        return;
    // The joystick applies its own per-axis snapping.
    const float v = joystick->vertical();
    const float h = joystick->horizontal();
    if (v == 0.0f && h == 0.0f)
        return;
    // Dividing by the time scale undoes slow motion: 0.008 s at scale 0.5 gives 0.016 s. At scale
    // 0 that division is impossible, so the unscaled time is used.
    const float scale = Time::timeScale();
    const float dt = scale > 0.0f ? Time::deltaTime() / scale : Time::unscaledDeltaTime();
    const Vector3 pan = camRotator->forward() * (v * speedFactor) + camRotator->right() * (h * speedFactor);
    charCont->move(pan * (10.0f * GameSettings::getCamMovementSpeed() * dt));
}

} // namespace kx
