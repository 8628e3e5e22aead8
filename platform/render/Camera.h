#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace kx {

class RenderWorld;

// A perspective view along the transform's forward (+z), up along its up, screen x along its
// right. Screen points are pixels from the bottom-left corner; viewport points run over [0, 1]
// across the view; in both, z is the distance along the camera's forward (negative behind it).
// The pixel size is the screen's (Screen), and so is the aspect unless one is set.
class Camera : public Component {
public:
    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // The first enabled camera on an object tagged "MainCamera", else the first enabled camera
    // (in the order they were switched on); null when none is on.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; } // vertical, degrees
    void setFieldOfView(float degrees);                // kept within [0.01, 179]
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float distance); // at least 0.01
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float distance); // beyond the near plane
    float aspect() const;                 // width / height
    void setAspect(float aspect);
    void resetAspect();
    int pixelWidth() const;
    int pixelHeight() const;
    const Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color) { background_ = color; }

    // Rays start on the near plane; their direction is unit length.
    Ray viewportPointToRay(const Vector3& viewport) const;
    Ray screenPointToRay(const Vector3& pixel) const;
    Ray screenPointToRay(const Vector2& pixel) const {
        return screenPointToRay(Vector3(pixel.x, pixel.y, 0));
    }
    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 viewportToWorldPoint(const Vector3& viewport) const;
    Vector3 screenToWorldPoint(const Vector3& pixel) const;
    Vector3 screenToViewportPoint(const Vector3& pixel) const;
    Vector3 viewportToScreenPoint(const Vector3& viewport) const;

    // Camera space (x right, y up, z forward) from world space and back, scale left out.
    Vector3 worldToCamera(const Vector3& world) const;
    Vector3 cameraToWorld(const Vector3& local) const;

    void onEnable() override;
    void onDisable() override;

private:
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspect_ = 0.0f; // 0: the screen's
    Color background_{0.47f, 0.56f, 0.66f, 1.0f};
    RenderWorld* world_ = nullptr;
};

} // namespace kx
