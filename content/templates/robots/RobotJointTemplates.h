#pragma once

#include "content/templates/TemplateTable.h"
#include "platform/math/Vector3.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kx {

// The joint parts of the catalogue (Transformation Joints/, Connecting Joints/, Dynamic Joints/) and their
// previews, one table per folder. Every joint is a fixed housing on the part's origin and a plate
// on its moving piece with the docking space on the plate's docking face, so what docks on the
// joint moves with it. Built at unit scale: a rebuilt robot scales each part by its record.
class RobotJointTemplates {
public:
    enum class Motion {
        Rotator,
        Slider,
        Scaler,
        Appearer,
        Disappearer,
        PhysicalAppearer,
        PhysicalDisappearer
    };

    struct Look {
        Vector3 housing;                    // the fixed box's size, centred on the part's origin
        Vector3 plate;                      // the moving plate's size
        Vector3 plateAt;                    // its centre in the moving piece's space (the pivot)
        Vector3 dockFacing = Vector3::up(); // the plate face parts dock on
    };
    struct TransformationRow {
        std::string_view name;
        Motion motion = Motion::Rotator;
        bool physical = false; // the plate is a rigid body on configurable joints
        Look look;
    };
    struct ConnectingRow {
        std::string_view name;
        float angle = 0.0f; // degrees about the part's x between its base and its docking space
    };
    struct DynamicRow {
        std::string_view name;
        Look look;
        float limit = 0.0f; // degrees either way the piece swings; 0: it spins freely
        float mass = 0.0f;
    };

    // The rows of each table by catalogue name (no folder, no preview suffix), or none.
    static const TransformationRow* transformationRow(std::string_view name);
    static std::optional<float> connectingAngle(std::string_view name);
    static const DynamicRow* dynamicRow(std::string_view name);

    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
};

} // namespace kx
