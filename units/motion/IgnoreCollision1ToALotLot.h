#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace kx {

class Collider;

// Switches off collisions between one collider and a list of others when its object starts
// (parts of one unit that overlap by design).
class IgnoreCollision1ToALotLot : public Component {
public:
    Handle<Collider> myCollider;
    std::vector<Handle<Collider>> collidersToBeIgnored;

    void start() override;
};

} // namespace kx
