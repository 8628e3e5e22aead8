/*
 * Supplies an empty list of template rows, so this class adds none.
 */
#include "content/templates/robots/RobotShieldTemplates.h"

namespace kx {

std::vector<TemplateRow> RobotShieldTemplates::rows() {
    return {};
}

} // namespace kx
