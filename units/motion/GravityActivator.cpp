/*
 * Starts one routine that waits, then looks the body up only after the wait, so a handle emptied
 * meanwhile is skipped.
 */
#include "units/motion/GravityActivator.h"

#include "platform/physics/Rigidbody.h"

namespace kx {

void GravityActivator::start() {
    startRoutine(activateGravity());
}

Routine GravityActivator::activateGravity() {
    co_await WaitForSeconds{time};
    if (Rigidbody* body = rgBody.get())
        body->setUseGravity(true);
}

} // namespace kx
