#pragma once

#include "platform/math/Vector3.h"

namespace kx {

// One live particle, in its system's simulation space (world, or the emitter's local frame).
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

} // namespace kx
