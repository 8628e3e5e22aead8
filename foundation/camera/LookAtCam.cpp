/*
 * Points the object at the main camera's position each update, or leaves its rotation alone
 * without one.
 */
#include "foundation/camera/LookAtCam.h"

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace kx {

void LookAtCam::update() {
    if (const Camera* camera = Camera::main())
        transform().lookAt(camera->transform().position());
}

} // namespace kx
