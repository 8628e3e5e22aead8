#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

// An on-screen stick. A press inside its rect (it needs a graphic to take the hit) and the drag
// that follows set two axes from the pointer's offset to the rect's centre, each half-size being
// full tilt, held within the unit circle. Inside the dead zone (a radius, as a fraction of full
// tilt) both axes read 0. An axis with snapping reads -1, 0 or 1: full tilt once its magnitude
// reaches snapThreshold, else 0. Releasing (or disabling) returns both to 0.
class VirtualJoystick : public Component,
                        public PointerDownHandler,
                        public DragHandler,
                        public PointerUpHandler {
public:
    VirtualJoystick() = default;
    VirtualJoystick(const VirtualJoystick& other);

    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    Vector2 value() const { return value_; }
    bool isHeld() const { return held_; }

    float deadZone() const { return deadZone_; }
    void setDeadZone(float radius) { deadZone_ = radius; }
    bool snapHorizontal() const { return snapX_; }
    void setSnapHorizontal(bool on) { snapX_ = on; }
    bool snapVertical() const { return snapY_; }
    void setSnapVertical(bool on) { snapY_ = on; }
    float snapThreshold() const { return snapThreshold_; }
    void setSnapThreshold(float t) { snapThreshold_ = t; }

    void onPointerDown(const PointerEventData& data) override;
    void onDrag(const PointerEventData& data) override;
    void onPointerUp(const PointerEventData& data) override;
    void onDisable() override;

    // The axes a pointer at this canvas point gives.
    Vector2 axesAt(Vector2 point) const;

private:
    float snap(float v) const;

    Vector2 value_;
    bool held_ = false;
    float deadZone_ = 0.1f;
    float snapThreshold_ = 0.5f;
    bool snapX_ = false;
    bool snapY_ = false;
};

} // namespace kx
