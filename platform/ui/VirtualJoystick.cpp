/*
 * Turns a press and the drag after it into two axes. Each event recomputes them through axesAt(),
 * and the result stays until the next event, a release or a disable.
 */
#include "platform/ui/VirtualJoystick.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace kx {

// The held state and axes are not copied, so a copy starts released.
VirtualJoystick::VirtualJoystick(const VirtualJoystick& other)
    : Component(other), deadZone_(other.deadZone_), snapThreshold_(other.snapThreshold_),
      snapX_(other.snapX_), snapY_(other.snapY_) {}

float VirtualJoystick::snap(float v) const {
    if (std::fabs(v) < snapThreshold_)
        return 0.0f;
    return v > 0.0f ? 1.0f : -1.0f;
}

Vector2 VirtualJoystick::axesAt(Vector2 point) const {
    const RectTransform* rt = getComponent<RectTransform>();
    if (rt == nullptr)
        return {};
    const Rect r = rt->rect();
    if (r.width <= 0.0f || r.height <= 0.0f)
        return {};
    const Vector2 offset = point - r.center();
    Vector2 v{offset.x / (r.width * 0.5f), offset.y / (r.height * 0.5f)};
    const float length = v.magnitude();
    if (length <= deadZone_)
        return {};
    // Only points outside the circle are pulled in: (3, 4) becomes (0.6, 0.8).
    if (length > 1.0f)
        v = v / length;
    // Snapping follows the limit, so with both axes snapped a diagonal can read (1, 1).
    if (snapX_)
        v.x = snap(v.x);
    if (snapY_)
        v.y = snap(v.y);
    return v;
}

void VirtualJoystick::onPointerDown(const PointerEventData& data) {
    held_ = true;
    value_ = axesAt(data.position);
}

void VirtualJoystick::onDrag(const PointerEventData& data) {
    // After a disable, the rest of the drag is ignored until a new press.
    if (held_)
        value_ = axesAt(data.position);
}

void VirtualJoystick::onPointerUp(const PointerEventData&) {
    held_ = false;
    value_ = {};
}

void VirtualJoystick::onDisable() {
    held_ = false;
    value_ = {};
}

} // namespace kx
