/*
 * Steers by a point on the line of the target's heading, worked out afresh from both positions at
 * each call; without a target the directioner stays as it is.
 */
#include "units/weapons/InterceptionMissile.h"

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace kx {

Vector3 InterceptionMissile::aimPoint(const Vector3& position, const Vector3& targetPosition,
                                      const Vector3& targetForward) {
    const Vector3 fromTarget = position - targetPosition;
    // Distance times cosine is the offset's projection on the heading. From an offset of (3, 0, 4)
    // and a heading along z, 5 times 0.8 is 4, and half of it puts the point 2 ahead.
    const float c = std::cos(Vector3::angle(targetForward, fromTarget) * Mathf::Deg2Rad);
    return targetPosition + targetForward * (fromTarget.magnitude() * c * 0.5f);
}

void InterceptionMissile::aim(Rigidbody& body) {
    Transform* marker = directioner.get();
    const Transform* goal = target.get();
    if (!marker || !goal)
        return;
    const Vector3 position = body.transform().position();
    marker->setPosition(position);
    marker->lookAt(aimPoint(position, goal->position(), goal->forward()));
}

} // namespace kx
