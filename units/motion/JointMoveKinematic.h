#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Rigidbody;
class Transform;

// Moves each kinematic body to its reference's local position every frame (paired by index);
// a body that has been let loose is left to the simulation.
class JointMoveKinematic : public Component {
public:
    std::vector<Handle<Rigidbody>> joints;
    std::vector<Handle<Transform>> jointRefs;

    void update() override;
};

} // namespace kx
