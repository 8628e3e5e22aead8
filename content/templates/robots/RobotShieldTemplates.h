#pragma once

#include "content/templates/TemplateTable.h"

#include <vector>

namespace kx {

// The defensive weapon and shield parts of the catalogue (the anti-missile launcher, the anti-plasma shield)
// and their previews.
class RobotShieldTemplates {
public:
    // One template row per such catalogue row, in index order.
    static std::vector<TemplateRow> rows();
};

} // namespace kx
