#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class ConfigurableJoint;
class Transform;

// Drives each joint toward its reference's local rotation every frame (paired by index), so the
// physical body takes the animated skeleton's pose. Destroyed at the unit's death: the body goes
// limp.
class JointAngleCopy : public Component {
public:
    std::vector<Handle<ConfigurableJoint>> joints;
    std::vector<Handle<Transform>> jointRefs;

    void update() override;
};

} // namespace kx
