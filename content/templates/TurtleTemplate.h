#pragma once

#include "platform/navigation/NavMeshAgentType.h"
#include "units/motion/WalkingStandIn.h"

#include <string>
#include <vector>

namespace kx {

// Catalogue indexes of the Turtle and of its placement ghost.
struct TurtleTemplates {
    static constexpr int UNIT_INDEX = 28;
    static constexpr int GHOST_INDEX = 29;
};

// The walker size a Turtle plans its paths for: the sandbox's middle navigation mesh.
NavMeshAgentType turtleAgentType();

// Registers the Turtle and its ghost with Resources under their catalogue paths. The Turtle's guns
// load the bullet of registerEffectTemplates() when the Turtle is first built.
void registerTurtleTemplates();

} // namespace kx
