#pragma once

#include "content/templates/TemplateTable.h"
#include "content/templates/robots/RobotPartKit.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kx {

class GameObject;

// The block and plain shield parts of the catalogue and their placement previews. Which rows there
// are comes from the catalogue itself; what each looks like comes from one family table (family ->
// shape and size of each block number), the colour folders (-> material) and the finish letters
// (A, B, C -> shade). Every part is built at unit scale: a rebuilt robot scales it by its record.
class RobotPartTemplates {
public:
    enum class Kind { Body, Shield };
    enum class Shape { Box, Wedge, Pyramid, Cylinder, Sphere };

    // What one catalogue row is, read from its path.
    struct Spec {
        Kind kind = Kind::Body;
        Shape shape = Shape::Box;
        Vector3 size = Vector3::one(); // the shape's bounding box, centred on the part's origin
        MaterialRef material = nullptr;
        bool teamColour = false; // its renderer wears the robot's team colour
        bool preview = false;    // the editor's ghost of the part, not the part
    };

    // The snap surfaces' thickness and layer and the docking place tag, as every part family has
    // them (see RobotPartKit).
    static constexpr float SNAP_THICKNESS = robot_part_kit::SNAP_THICKNESS;
    static constexpr int SNAP_LAYER = robot_part_kit::SNAP_LAYER;
    static constexpr const char* DOCKING_PLACE_TAG = robot_part_kit::DOCKING_PLACE_TAG;
    // Until the editor's shield menu or the robot file says otherwise.
    static constexpr float SHIELD_HEALTH = 100.0f;
    // A broken shield's plate drops as a light body of its own.
    static constexpr float DROPPED_SHIELD_MASS = 1.0f;

    // A body-part or plain shield row, or none for any other path (map blocks included).
    static std::optional<Spec> specOf(std::string_view path);
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
    static void build(GameObject& root, const Spec& spec);
};

} // namespace kx
