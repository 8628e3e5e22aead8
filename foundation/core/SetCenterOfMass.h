#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace kx {

// Moves its rigid body's centre of mass to a marker placed as a direct child of the body, so the
// marker's local position is already in the body's space.
class SetCenterOfMass : public Component {
public:
    Handle<Transform> centerOfMass;

    void start() override;
};

} // namespace kx
