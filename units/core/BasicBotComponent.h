#pragma once

#include "platform/core/Handle.h"
#include "units/core/BotComponent.h"

namespace kx {

class Joint;

// A part held on by one joint; it comes loose when it dies.
class BasicBotComponent : public BotComponent {
public:
    Handle<Joint> joint;

    void killExtra() override;
};

} // namespace kx
