#pragma once

#include "platform/math/Vector3.h"

namespace kx {

// A carving box in world space, turned by yaw (radians) about y the way transforms turn.
struct NavObstacleBox {
    Vector3 center;
    Vector3 halfExtents;
    float yaw = 0.0f;
};

} // namespace kx
