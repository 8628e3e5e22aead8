/*
 * Each enable starts a coroutine that waits, then deactivates the object, which stays available
 * for reuse.
 */
#include "foundation/core/TimedDeactivator.h"

#include "platform/core/GameObject.h"

namespace kx {

void TimedDeactivator::onEnable() {
    startRoutine(deactivateLater());
}

Routine TimedDeactivator::deactivateLater() {
    co_await WaitForSeconds{time};
    gameObject().setActive(false);
}

} // namespace kx
