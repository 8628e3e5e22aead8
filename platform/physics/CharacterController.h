#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Physics.h"

#include <cstdint>

namespace kx {

enum CollisionFlags : uint32_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

// Moves its object as an upright capsule that stops at colliders and slides along them. It is not
// simulated: nothing pushes it, and it pushes nothing. Colliders it starts inside (its own, say)
// do not stop it. While switched off, move() does nothing, so the object can be placed directly.
class CharacterController : public Component {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center;           // local
    float slopeLimit = 45.0f; // degrees: steeper contacts count as sides
    float skinWidth = 0.08f;  // kept between the capsule and what it touches
    int layerMask = Physics::DefaultRaycastLayers;

    // Returns what the capsule touched on the way.
    uint32_t move(const Vector3& motion);
    bool isGrounded() const { return grounded_; }
    uint32_t collisionFlags() const { return flags_; }
    Vector3 velocity() const { return velocity_; } // of the last move, per second of game time

private:
    uint32_t flags_ = CollidedNone;
    bool grounded_ = false;
    Vector3 velocity_;
};

} // namespace kx
