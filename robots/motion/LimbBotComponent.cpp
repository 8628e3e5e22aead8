/*
 * On the piece's death, destroys the connecting joint and then kills the motion part, skipping a
 * handle that no longer resolves.
 */
#include "robots/motion/LimbBotComponent.h"

#include "platform/physics/Joint.h"
#include "robots/motion/CustomKranixMotionComponent.h"

namespace kx {

void LimbBotComponent::killExtra() {
    if (Joint* joint = connectingJoint.get())
        Object::destroy(*joint);
    if (CustomKranixMotionComponent* part = motionComponent.get())
        part->kill();
}

} // namespace kx
