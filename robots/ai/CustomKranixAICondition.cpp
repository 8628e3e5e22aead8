/*
 * Describes a condition's type number and two parameter lists to RecordClass; the description is
 * built on the first call and shared by all later ones.
 */
#include "robots/ai/CustomKranixAICondition.h"

namespace kx {

const RecordClass<CustomKranixAICondition>& CustomKranixAICondition::recordClass() {
    static const auto cls = RecordClass<CustomKranixAICondition>("CustomKranixAICondition")
                                .field("type", &CustomKranixAICondition::type)
                                .field("intParams", &CustomKranixAICondition::intParams)
                                .field("floatParams", &CustomKranixAICondition::floatParams);
    return cls;
}

} // namespace kx
