#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Physics.h"

namespace kx {

class CharacterController;
class Transform;
struct Ray;

// The free camera: flies the rig with the six camera keys of the settings, turns it with the
// mouse, drags the world with the middle button and zooms toward the point under the cursor with
// the wheel. It runs on real time, so it goes on in slow motion and in pause. Every translation
// goes through camMover, so the camera slides along colliders instead of entering them.
class CameraController : public Component {
public:
    enum class CamMode { BotControl = 0, UI = 1 };

    Handle<Transform> mainCamera; // carries the Camera the mouse rays start from
    Handle<Transform> camRotator; // local pitch (x) and yaw (y) of the camera
    Handle<CharacterController> camMover;
    int focusLayer = Physics::DefaultRaycastLayers;
    float camSpeed = 1.0f;
    float defaultFocusDistance = 20.0f; // along the mouse ray when it hits nothing

    CamMode camMode = CamMode::UI;
    float xRotFactor = 3.0f;
    float yRotFactor = 3.0f;
    Vector3 focusPoint;

    void start() override;
    void update() override;

    void setCameraToUI();
    void setCameraToBotControl();
    CamMode getCamMode() const { return camMode; }

    void updateCamRotation(float xDelta, float yDelta);
    void setFocusPoint();

private:
    bool canMove() const;
    void moveWithKeys();
    void drag();
    void zoom(float scroll);
    bool mouseRay(Ray& ray) const;
    void moveRig(const Vector3& motion);
};

} // namespace kx
