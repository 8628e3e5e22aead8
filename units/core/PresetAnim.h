#pragma once

namespace kx {

// Animator state names shared by the preset units and their templates. Each unit's own set
// (TurtleAnim and so on, beside the unit) adds its states to these; the template parts that open
// and close a part or show an engine's level build the shared ones.
struct PresetAnim {
    // At rest.
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* REST = "Rest";
    static constexpr const char* CLOSED = "Closed";
    // A part that opens and closes.
    static constexpr const char* OPEN = "Open";
    static constexpr const char* CLOSE = "Close";
    // A body that changes for battle and back.
    static constexpr const char* TRANSFORM = "Transform";
    static constexpr const char* DETRANSFORM = "DeTransform";
    static constexpr const char* SHOOT = "Shoot";
    // Legs.
    static constexpr const char* LEGS_IDLE = "LegsIdle";
    static constexpr const char* LEGS_WALK = "LegsWalk";
    static constexpr const char* LEGS_WALK_FAST = "LegsWalkFast";
    // An engine's level, silent and idling; the running level is each vehicle's own.
    static constexpr const char* VROOM_MUTE = "VRoomMute";
    static constexpr const char* VROOM_OFF = "VRoomOff2";
};

} // namespace kx
