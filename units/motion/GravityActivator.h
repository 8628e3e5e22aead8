#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Rigidbody;

// Turns gravity on for a body some time after its object starts, so a template can settle its
// pose before it falls.
class GravityActivator : public Component {
public:
    float time = 0.0f; // seconds of game time
    Handle<Rigidbody> rgBody;

    void start() override;

private:
    Routine activateGravity();
};

} // namespace kx
