/*
 * Only indices present in both lists are driven, so surplus joints or references are ignored, and
 * a missing reference skips its pair.
 */
#include "units/motion/JointAngleCopy.h"

#include "foundation/core/Utils.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>

namespace kx {

void JointAngleCopy::update() {
    const size_t count = std::min(joints.size(), jointRefs.size());
    for (size_t i = 0; i < count; ++i)
        if (const Transform* ref = jointRefs[i].get())
            Utils::copyRotation(joints[i].get(), *ref);
}

} // namespace kx
