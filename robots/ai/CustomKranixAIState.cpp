/*
 * Describes a state's text and its statement list by name, built once on the first call and shared
 * by later ones.
 */
#include "robots/ai/CustomKranixAIState.h"

namespace kx {

const RecordClass<CustomKranixAIState>& CustomKranixAIState::recordClass() {
    static const auto cls = RecordClass<CustomKranixAIState>("CustomKranixAIState")
                                .field("description", &CustomKranixAIState::description)
                                .field("logicStatements", &CustomKranixAIState::logicStatements);
    return cls;
}

} // namespace kx
