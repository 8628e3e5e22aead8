#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Rigidbody;
class Transform;

// Turns a body toward a reference's orientation every physics step, by a turning speed that
// closes a share of the gap each second, capped: how a missile's body follows its directioner.
// The reference must not ride on the body.
class RotationFollower : public Component {
public:
    Handle<Rigidbody> body;
    Handle<Transform> reference;
    float responsiveness = 8.0f; // 1/s: turning speed per radian of gap
    float maxTurnSpeed = 6.0f;   // radians per second

    void fixedUpdate() override;
};

} // namespace kx
