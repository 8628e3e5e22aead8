/*
 * Destroys the referenced object on enable; an empty or expired handle is ignored.
 */
#include "foundation/core/DestroyOnEnable.h"

namespace kx {

void DestroyOnEnable::onEnable() {
    if (GameObject* object = toDestroy.get())
        Object::destroy(*object);
}

} // namespace kx
