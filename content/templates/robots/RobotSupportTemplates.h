#pragma once

#include "content/templates/TemplateTable.h"

#include <vector>

namespace kx {

// The support weapon parts of the catalogue (the regeneration module, the unit spawner) and their previews.
class RobotSupportTemplates {
public:
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
};

} // namespace kx
