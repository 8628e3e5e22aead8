#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace kx {

// Follows source over the ground: its x and z, at this object's own height.
class CopyHozTrans : public Component {
public:
    Handle<Transform> source;

    void update() override;
};

} // namespace kx
