/*
 * Returns no template rows, so a caller gets an empty list.
 */
#include "content/templates/robots/RobotSupportTemplates.h"

namespace kx {

std::vector<TemplateRow> RobotSupportTemplates::rows() {
    return {};
}

} // namespace kx
