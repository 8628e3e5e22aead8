#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace kx {

// Tries a two-axis turret rig: rotator1Ref aims at target, upright to ballista and pitched at most
// 30 degrees either way; rotator2Ref copies its yaw alone.
class Test2 : public Component {
public:
    static constexpr float MAX_PITCH = 30.0f;

    Handle<Transform> ballista;
    Handle<Transform> rotator1Ref;
    Handle<Transform> rotator2Ref;
    Handle<Transform> target;

    void update() override;

    // A pitch in [0, 360) held to [-30, 30], written the way euler angles read back.
    static float limitPitch(float pitch);
};

} // namespace kx
