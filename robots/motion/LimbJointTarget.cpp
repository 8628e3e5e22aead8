#include "robots/motion/LimbJointTarget.h"

#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"

namespace kx {

Quaternion LimbJointTarget::target() const {
    const Transform* reference = bone.get();
    if (!reference)
        return Quaternion::identity();
    const Quaternion turn = Quaternion::inverse(restRotation) * reference->localRotation();
    // The joint pulls its body toward the inverse of its target.
    return Quaternion::inverse(turn);
}

// Only a changed target is written: every write wakes the joint's bodies.
void LimbJointTarget::follow() {
    ConfigurableJoint* driven = joint.get();
    if (!driven)
        return;
    const Quaternion wanted = target();
    if (Quaternion::angle(driven->targetRotation(), wanted) > 0.0f)
        driven->setTargetRotation(wanted);
}

} // namespace kx
