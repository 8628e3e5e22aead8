#include "content/templates/robots/RobotLimbTemplates.h"

namespace kx {

std::vector<TemplateRow> RobotLimbTemplates::rows() {
    return {};
}

} // namespace kx
