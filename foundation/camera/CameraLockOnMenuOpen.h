#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class CameraController;

// On a menu: while the menu is shown the camera takes no keys or mouse, so typing and clicking
// in the menu do not fly the camera.
class CameraLockOnMenuOpen : public Component {
public:
    Handle<CameraController> cameraController;

    void onEnable() override;
    void onDisable() override;
};

} // namespace kx
