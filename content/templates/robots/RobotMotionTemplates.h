#pragma once

#include "content/templates/TemplateTable.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kx {

class GameObject;

// The wheel and thruster parts of the catalogue (Wheels/, Thrusters/) and their previews. Each
// kind has one table of sizes and default values; a catalogue row names its table row, and a
// "...Highlight" row is the editor's ghost of that part. Parts are built at unit scale.
class RobotMotionTemplates {
public:
    static constexpr int ACTION_COUNT = 4;

    struct Wheel {
        std::string_view name;
        float radius = 0.0f;
        float width = 0.0f;
        float mass = 0.0f;                        // the wheel menu's default, which the robot file then keeps
        std::array<float, ACTION_COUNT> speeds{}; // motor speed per action (x 36 degrees per second)
        float health = 0.0f;
    };

    struct Thruster {
        std::string_view name;
        float diameter = 0.0f;
        float length = 0.0f;                       // along the thrust axis
        std::array<float, ACTION_COUNT> thrusts{}; // push per action (newtons)
    };

    // What one catalogue row is, read from its path: one of the two tables' rows.
    struct Spec {
        const Wheel* wheel = nullptr;
        const Thruster* thruster = nullptr;
        bool preview = false;
    };

    // Radians per second: above every catalogue speed (20 x 36 degrees a second is 12.6), so the
    // engine's default cap of 7 never holds a small wheel below its motor's speed.
    static constexpr float WHEEL_MAX_SPIN = 60.0f;
    // Rubber on the ground: the lower of the two frictions counts, so the ground's own decides.
    static constexpr float TYRE_FRICTION = 0.9f;

    static std::span<const Wheel> wheels();
    static std::span<const Thruster> thrusters();
    // A wheel or thruster row, or none for any other path.
    static std::optional<Spec> specOf(std::string_view path);
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
    static void build(GameObject& root, const Spec& spec);
};

} // namespace kx
