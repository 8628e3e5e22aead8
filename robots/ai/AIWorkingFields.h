#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>

namespace kx {

// The robot's working values that its AI program reads and writes between and within ticks.
// The robot owns them: its physics step reads the forces and the move request, its orders set
// the commanded move.
struct AIWorkingFields {
    Vector3 aiHitTarget;

    // The move request of this tick; the last action that writes it wins.
    bool performMove = false;
    Vector3 moveDestination;
    bool movePathFinding = false;

    // Cleared at the start of every tick, summed over the tick's ADD_AI_FORCE actions.
    float AIUpwardsForce = 0.0f;
    float AIRightForce = 0.0f;
    float AIForwardsForce = 0.0f;

    // The wander machine, one per robot whatever the number of wander actions.
    int32_t action15State = 0;
    Vector3 action15TargetPos;
    float action15TimeInState = 0.0f;

    // The player's move order: while set, the AI functions rest.
    bool commandedToMove = false;
    Vector3 commandedMoveDestination;
};

} // namespace kx
