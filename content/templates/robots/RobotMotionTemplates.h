#pragma once

#include "content/templates/TemplateTable.h"

#include <vector>

namespace kx {

// The wheel and thruster parts of the catalogue (Wheels/, Thrusters/) and their previews.
class RobotMotionTemplates {
public:
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
};

} // namespace kx
