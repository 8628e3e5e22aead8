/*
 * Assembles a camera on a given root in three levels, so that each kind of motion has its own
 * transform: the root is moved, the child below it is turned, and the camera rides on both.
 */
#include "content/prefabs/CameraRigPrefab.h"

#include "foundation/camera/CameraController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"

namespace kx {

CameraController& buildCameraRig(GameObject& root) {
    // A small sphere: enough to keep the near plane out of walls without snagging in gaps.
    auto& mover = root.addComponent<CharacterController>();
    mover.radius = 0.5f;
    // Twice the radius, 1.0 = 2 * 0.5, so the capsule has no straight section and is a sphere.
    mover.height = 1.0f;

    GameObject& rotator = GameObject::create("CamRotator", root);
    GameObject& camera = GameObject::create("Main Camera", rotator);
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    camera.addComponent<AudioListener>();

    auto& controller = root.addComponent<CameraController>();
    controller.mainCamera = camera.transform();
    controller.camRotator = rotator.transform();
    controller.camMover = mover;
    controller.camSpeed = 1.0f;
    controller.defaultFocusDistance = 20.0f;
    return controller;
}

} // namespace kx
