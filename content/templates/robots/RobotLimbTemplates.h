#pragma once

#include "content/templates/TemplateTable.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kx {

class GameObject;

// The leg and puncher parts of the catalogue (Legs/, the EmptyPuncher rows of Weapons/) and their
// placement previews, all from one table of limb designs. A limb is three bodies in a chain: a
// mount held on the robot by the connecting joint, then an upper and a lower segment on driven
// joints that follow the bones of the limb's animated rig.
class RobotLimbTemplates {
public:
    enum class Kind { Leg, Puncher };

    // The action names, by text id, in action order.
    static constexpr int LEG_LABELS[4] = {1301, 1302, 1303, 1304};
    static constexpr int PUNCHER_LABELS[4] = {1305, 1306, 1307, 1308};

    // Until the editor's limb menu or the robot file says otherwise.
    static constexpr float DEFAULT_MASS = 30.0f;
    static constexpr int DEFAULT_STRENGTH = 5;

    // The design a catalogue row is built from, with whether the row is its preview; none for any
    // other path.
    struct Spec {
        int design = 0; // row of the design table
        bool preview = false;
    };
    static std::optional<Spec> specOf(std::string_view path);
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
    static void build(GameObject& root, const Spec& spec);
};

} // namespace kx
