/*
 * Sets a dynamic body's angular velocity outright each physics step from its gap to the reference;
 * a kinematic body is skipped.
 */
#include "units/motion/RotationFollower.h"

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace kx {

void RotationFollower::fixedUpdate() {
    Rigidbody* b = body.get();
    const Transform* r = reference.get();
    if (!b || !r || b->isKinematic())
        return;
    const Quaternion gap = r->rotation() * Quaternion::inverse(b->transform().rotation());
    float degrees = 0.0f;
    Vector3 axis;
    gap.toAngleAxis(degrees, axis);
    // At the default settings a gap of 0.5 rad gives 4 rad/s, and from 0.75 rad on the cap of 6
    // holds.
    const float speed = std::min(degrees * Mathf::Deg2Rad * responsiveness, maxTurnSpeed);
    b->setAngularVelocity(axis * speed);
}

} // namespace kx
