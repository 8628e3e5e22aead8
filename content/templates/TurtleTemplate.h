#pragma once

#include "platform/navigation/NavMeshAgentType.h"
#include "units/motion/WalkingStandIn.h"

#include <string>
#include <vector>

namespace kx {

class GameObject;

// The walker size a Turtle plans its paths for: the sandbox's middle navigation mesh.
NavMeshAgentType turtleAgentType();

// The Turtle and its placement ghost. Its guns load their bullet when the Turtle is first built.
void buildTurtle(GameObject& root);
void buildTurtleGhost(GameObject& root);

} // namespace kx
