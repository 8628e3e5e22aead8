#include "content/templates/robots/RobotMotionTemplates.h"

namespace kx {

std::vector<TemplateRow> RobotMotionTemplates::rows() {
    return {};
}

} // namespace kx
