#pragma once

#include <cstdint>

namespace kx {

// What an AI action does. The numbers are stored in robot files and used by the AI editor:
// never renumber them.
enum class AIActionType : int32_t {
    GO_TO_STATE = 0,
    RUN_MOTION = 1,
    TRANSFORM = 2,
    DETRANSFORM = 3,
    SET_BALANCING = 4,
    SET_BALANCING_STATE = 5,
    FIRE_WEAPON_GROUP = 6,
    MOVE_TO_ENEMY = 7,
    MOVE_AWAY_FROM_ENEMY = 8,
    TURN_LEFT = 9,
    TURN_RIGHT = 10,
    MOVE_TO_ENEMY_PATHFINDING = 11,
    MOVE_TO_POINT = 12,
    RETURN_TO_START = 13,
    ADD_AI_FORCE = 14,
    WANDER = 15,
};

inline constexpr int32_t aiActionTypeCount = 16;

} // namespace kx
