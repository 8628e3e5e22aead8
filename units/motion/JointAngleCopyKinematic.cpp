/*
 * Copies each reference's world rotation onto the paired body every frame, but only while that
 * body is kinematic; a dynamic one keeps the rotation the simulation gives it.
 */
#include "units/motion/JointAngleCopyKinematic.h"

#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace kx {

void JointAngleCopyKinematic::update() {
    const size_t count = std::min(joints.size(), jointRefs.size());
    for (size_t i = 0; i < count; ++i) {
        const Rigidbody* body = joints[i].get();
        const Transform* ref = jointRefs[i].get();
        if (body && ref && body->isKinematic())
            body->transform().setRotation(ref->rotation());
    }
}

} // namespace kx
