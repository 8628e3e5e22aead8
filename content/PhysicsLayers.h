#pragma once

#include <string_view>

namespace kx {

// Sets which of the game's physics layers collide. The matrix belongs to the current engine's
// physics world, so call it once the engine exists.
void registerPhysicsLayers();

// The name of a layer of foundation/core/Layers.h; "" for a layer the game does not use.
std::string_view physicsLayerName(int layer);
// The layer of a name, or -1.
int physicsLayerFromName(std::string_view name);

} // namespace kx
