/*
 * Each enable starts a coroutine that waits out the delay, then destroys the whole object.
 */
#include "foundation/core/TimedDestroyer.h"

#include "platform/core/GameObject.h"

namespace kx {

void TimedDestroyer::onEnable() {
    startRoutine(destroyLater());
}

Routine TimedDestroyer::destroyLater() {
    co_await WaitForSeconds{time};
    Object::destroy(gameObject());
}

} // namespace kx
