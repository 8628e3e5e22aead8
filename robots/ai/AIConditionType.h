#pragma once

#include <cstdint>

namespace kx {

// What an AI condition tests. The numbers are stored in robot files and used by the AI editor:
// never renumber them.
enum class AIConditionType : int32_t {
    ENEMY_VISIBLE = 0,
    ENEMY_DISTANCE = 1,
    VISIBLE_ENEMY_COUNT = 2,
    FRIEND_COUNT = 3,
    HEIGHT_ABOVE_GROUND = 4,
    HEALTH_PERCENT = 5,
    TIME_IN_STATE = 6,
    ENEMY_IN_SHOOTING_RANGE = 7,
    NEVER = 8,
    CAN_DETRANSFORM = 9,
    CAN_TRANSFORM = 10,
    DISTANCE_FROM_START = 11,
    DISTANCE_FROM_POINT = 12,
    VERTICAL_SPEED = 13,
    FORWARD_SPEED = 14,
    SIDEWAYS_SPEED = 15,
    WEAPON_GROUP_GRABBING = 16,
    WEAPON_GROUP_OUT_OF_AMMO = 17,
    RANDOM_PERCENT = 18,
    TIME_SINCE_BATTLE_START = 19,
    MOTION_PARTS_DESTROYED = 20,
    GROUND_AHEAD_DISTANCE = 21,
    RAY_HIT_AHEAD = 22,
    WEAPON_GROUP_NOT_GRABBING = 23,
    ENEMY_HORIZONTAL_DISTANCE = 24,
    NO_ENEMY_VISIBLE = 25,
    ENEMY_BEYOND_WEAPON_RANGE = 26,
};

inline constexpr int32_t aiConditionTypeCount = 27;

} // namespace kx
