#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;

// Developer script: T transforms the unit, Y reverses it.
class TransformTest : public Component {
public:
    Handle<Bot> bot;

    void update() override;
};

} // namespace kx
