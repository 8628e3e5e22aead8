/*
 * On death, destroys the part's joint if it still exists.
 */
#include "units/core/BasicBotComponent.h"

#include "platform/physics/Joint.h"

namespace kx {

void BasicBotComponent::killExtra() {
    if (Joint* j = joint.get())
        Object::destroy(*j);
}

} // namespace kx
