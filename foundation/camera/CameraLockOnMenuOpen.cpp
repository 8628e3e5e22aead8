/*
 * Disables the camera controller on enable and enables it again on disable; an unset controller
 * handle is skipped.
 */
#include "foundation/camera/CameraLockOnMenuOpen.h"

#include "foundation/camera/CameraController.h"

namespace kx {

void CameraLockOnMenuOpen::onEnable() {
    if (cameraController)
        cameraController->setEnabled(false);
}

void CameraLockOnMenuOpen::onDisable() {
    if (cameraController)
        cameraController->setEnabled(true);
}

} // namespace kx
