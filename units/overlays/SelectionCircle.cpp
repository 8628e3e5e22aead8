/*
 * Turns circle toward the main camera each frame and does nothing while either is missing.
 */
#include "units/overlays/SelectionCircle.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace kx {

void SelectionCircle::update() {
    Transform* t = circle.get();
    const Camera* camera = Camera::main();
    if (t && camera)
        t->lookAt(camera->transform().position());
}

} // namespace kx
