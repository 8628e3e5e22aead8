/*
 * Converts points between world, camera, viewport and pixel space, and keeps the camera listed in
 * the RenderWorld while it is enabled. Pixel conversions go through viewport space and viewport
 * conversions through camera space, so the projection sits in worldToViewportPoint() and its
 * inverse in viewportToWorldPoint(). world_ is set from onEnable() to onDisable(), which lets the
 * destructor remove a camera that is still listed.
 */
#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace kx {

// world_ is not copied: the new camera is not listed until its own onEnable() runs.
Camera::Camera(const Camera& other)
    : Component(other), fieldOfView_(other.fieldOfView_), near_(other.near_), far_(other.far_),
      aspect_(other.aspect_), background_(other.background_) {}

Camera::~Camera() {
    if (world_)
        world_->remove(*this);
}

Camera* Camera::main() {
    if (!Engine::tryCurrent())
        return nullptr;
    const auto& cameras = RenderWorld::current().cameras();
    for (Camera* c : cameras)
        if (c->gameObject().compareTag("MainCamera"))
            return c;
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::setFieldOfView(float degrees) {
    // std::clamp would let NaN through, so a non-finite angle is dropped and the old one stays.
    if (std::isfinite(degrees))
        fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f);
}

void Camera::setNearClipPlane(float distance) {
    if (!std::isfinite(distance))
        return;
    near_ = std::max(distance, 0.01f);
    // Pushes the far plane along so that it stays beyond the near one: a near distance of 2000
    // with far at 1000 moves far to 2002.
    far_ = std::max(far_, near_ * 1.001f);
}

void Camera::setFarClipPlane(float distance) {
    if (std::isfinite(distance))
        far_ = std::max(distance, near_ * 1.001f);
}

float Camera::aspect() const {
    return aspect_ > 0 ? aspect_ : static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

void Camera::setAspect(float aspect) {
    if (std::isfinite(aspect) && aspect > 0)
        aspect_ = aspect;
}

void Camera::resetAspect() {
    aspect_ = 0.0f;
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

Vector3 Camera::worldToCamera(const Vector3& world) const {
    const Transform& t = transform();
    // Takes off the position before undoing the rotation, the reverse of the order in
    // cameraToWorld().
    return Quaternion::inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::cameraToWorld(const Vector3& local) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
    const Vector3 v = worldToCamera(world);
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    // On the camera's plane the projection has no meaning; keep the sign and stay finite.
    const float z = std::abs(v.z) < 1e-7f ? std::copysign(1e-7f, v.z) : v.z;
    // Only x is divided by the aspect, because the field of view is vertical. At 90 degrees
    // tanHalf is 1, so v = (0, 5, 10) gives y = 0.5 + 0.5 * 5 / 10 = 0.75. The returned z is the
    // unadjusted v.z.
    return {0.5f + 0.5f * v.x / (z * tanHalf * aspect()), 0.5f + 0.5f * v.y / (z * tanHalf), v.z};
}

Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
    const float tanHalf = std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    const float z = viewport.z;
    // Multiplying by z undoes the perspective divide, so at z = 0 all viewport points land on the
    // camera's position.
    return cameraToWorld(
        {(2.0f * viewport.x - 1.0f) * tanHalf * aspect() * z, (2.0f * viewport.y - 1.0f) * tanHalf * z, z});
}

Ray Camera::viewportPointToRay(const Vector3& viewport) const {
    // The caller's z is replaced by near_, which the setter keeps at 0.01 or more, so the point
    // lies apart from the eye and the difference has a direction.
    const Vector3 onNear = viewportToWorldPoint({viewport.x, viewport.y, near_});
    const Vector3 eye = transform().position();
    return {onNear, (onNear - eye).normalized()};
}

Vector3 Camera::screenToViewportPoint(const Vector3& pixel) const {
    return {pixel.x / static_cast<float>(pixelWidth()), pixel.y / static_cast<float>(pixelHeight()), pixel.z};
}

Vector3 Camera::viewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Ray Camera::screenPointToRay(const Vector3& pixel) const {
    return viewportPointToRay(screenToViewportPoint(pixel));
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(const Vector3& pixel) const {
    return viewportToWorldPoint(screenToViewportPoint(pixel));
}

void Camera::onEnable() {
    world_ = &RenderWorld::current();
    world_->add(*this);
}

void Camera::onDisable() {
    if (world_)
        world_->remove(*this);
    // Cleared so that the destructor does not remove the camera a second time.
    world_ = nullptr;
}

} // namespace kx
