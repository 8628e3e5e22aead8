#pragma once

#include "platform/core/Component.h"

namespace kx {

// Turns its object every frame to face the main camera (labels and sprites over the battle).
class LookAtCam : public Component {
public:
    void update() override;
};

} // namespace kx
