#pragma once

#include "platform/navigation/NavMeshAgentType.h"
#include "units/motion/WalkingStandIn.h"

#include <string>
#include <vector>

namespace kx {

// The walker size a Turtle plans its paths for: the sandbox's middle navigation mesh.
NavMeshAgentType turtleAgentType();

// Registers the Turtle and its ghost with Resources under their catalogue paths. The Turtle's guns
// load the bullet of registerEffectTemplates() when the Turtle is first built.
void registerTurtleTemplates();

} // namespace kx
