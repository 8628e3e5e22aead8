#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class BotComponent;

// Marker on a collider's object: hits on that collider damage this unit part.
class BotComponentDamageTaker : public Component {
public:
    Handle<BotComponent> botComponent;
};

} // namespace kx
