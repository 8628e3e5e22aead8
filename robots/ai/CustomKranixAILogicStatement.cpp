/*
 * Builds, on first use, the one shared description that ties the names of a statement's condition
 * and action lists to their members.
 */
#include "robots/ai/CustomKranixAILogicStatement.h"

namespace kx {

const RecordClass<CustomKranixAILogicStatement>& CustomKranixAILogicStatement::recordClass() {
    static const auto cls = RecordClass<CustomKranixAILogicStatement>("CustomKranixAILogicStatement")
                                .field("conditions", &CustomKranixAILogicStatement::conditions)
                                .field("actions", &CustomKranixAILogicStatement::actions);
    return cls;
}

} // namespace kx
