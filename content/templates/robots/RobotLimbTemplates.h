#pragma once

#include "content/templates/TemplateTable.h"

#include <vector>

namespace kx {

// The leg and puncher parts of the catalogue (Legs/, the EmptyPuncher rows of Weapons/) and their previews.
class RobotLimbTemplates {
public:
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
};

} // namespace kx
