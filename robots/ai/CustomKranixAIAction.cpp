/*
 * Describes an action's type number and two parameter lists to RecordClass, building the
 * description on the first call and returning that same object afterwards.
 */
#include "robots/ai/CustomKranixAIAction.h"

namespace kx {

const RecordClass<CustomKranixAIAction>& CustomKranixAIAction::recordClass() {
    static const auto cls = RecordClass<CustomKranixAIAction>("CustomKranixAIAction")
                                .field("type", &CustomKranixAIAction::type)
                                .field("intParams", &CustomKranixAIAction::intParams)
                                .field("floatParams", &CustomKranixAIAction::floatParams);
    return cls;
}

} // namespace kx
