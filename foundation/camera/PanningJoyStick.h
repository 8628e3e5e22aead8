#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class CharacterController;
class Transform;
class VirtualJoystick;

// Pans the camera rig with an on-screen joystick, along the rotator's forward and right, in real
// time so that it still pans while the game is paused.
class PanningJoyStick : public Component {
public:
    Handle<CharacterController> charCont;
    Handle<Transform> camRotator;
    Handle<VirtualJoystick> joystick;
    float speedFactor = 1.0f;

    void update() override;
};

} // namespace kx
