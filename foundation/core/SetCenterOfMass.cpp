/*
 * Applies the marker's position to the body once, at start, so later moves of the marker change
 * nothing; without a body or marker nothing happens.
 */
#include "foundation/core/SetCenterOfMass.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace kx {

void SetCenterOfMass::start() {
    Rigidbody* body = getComponent<Rigidbody>();
    const Transform* marker = centerOfMass.get();
    if (body && marker)
        body->setCenterOfMass(marker->localPosition());
}

} // namespace kx
