#pragma once

namespace kx {

class CameraController;
class GameObject;

// Makes root the free camera rig of a scene: root moved by a character mover, a "CamRotator"
// child holding pitch and yaw, and the main camera (with the scene's ears) under the rotator.
// Works on a live object and on a template alike. Returns the rig's controller.
CameraController& buildCameraRig(GameObject& root);

} // namespace kx
