#include "content/templates/robots/RobotJointTemplates.h"

namespace kx {

std::vector<TemplateRow> RobotJointTemplates::rows() {
    return {};
}

} // namespace kx
