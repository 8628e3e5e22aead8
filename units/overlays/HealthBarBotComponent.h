#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class BotComponent;
class Transform;

// The billboard bar over a unit part, like the unit's own bar.
class HealthBarBotComponent : public Component {
public:
    // Set in the template.
    Handle<BotComponent> component;
    Handle<Transform> blue;  // the filled part
    Handle<Transform> black; // the empty part

    void update() override;
};

} // namespace kx
