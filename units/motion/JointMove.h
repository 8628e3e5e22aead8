#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class ConfigurableJoint;
class Transform;

// Moves each joint's connected anchor to its reference's local position every frame (paired by
// index), so the joint follows an animated skeleton.
class JointMove : public Component {
public:
    std::vector<Handle<ConfigurableJoint>> joints;
    std::vector<Handle<Transform>> jointRefs;

    void update() override;
};

} // namespace kx
