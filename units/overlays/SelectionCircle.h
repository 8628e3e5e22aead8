#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Transform;

// The marker under a selected unit, kept facing the main camera.
class SelectionCircle : public Component {
public:
    Handle<Transform> circle;

    void update() override;
};

} // namespace kx
