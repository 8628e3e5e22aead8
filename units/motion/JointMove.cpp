/*
 * Walks the two lists in step up to the shorter one's length and skips a pair when either handle
 * is empty, leaving that joint's anchor as it was.
 */
#include "units/motion/JointMove.h"

#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>

namespace kx {

void JointMove::update() {
    const size_t count = std::min(joints.size(), jointRefs.size());
    for (size_t i = 0; i < count; ++i) {
        ConfigurableJoint* joint = joints[i].get();
        const Transform* ref = jointRefs[i].get();
        if (joint && ref)
            joint->setConnectedAnchor(ref->localPosition());
    }
}

} // namespace kx
