#pragma once

#include "content/templates/TemplateTable.h"

#include <vector>

namespace kx {

// The joint parts of the catalogue (Transformation Joints/, Connecting Joints/, Dynamic Joints/) and their
// previews.
class RobotJointTemplates {
public:
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
};

} // namespace kx
