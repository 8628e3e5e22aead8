#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class Bot;

// Marker on a collider's object: hits on that collider damage this unit.
class BotDamageTaker : public Component {
public:
    Handle<Bot> bot;
};

} // namespace kx
