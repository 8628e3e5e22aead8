#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"

namespace kx {

class Transform;

// Turns the camera by dragging on a touch surface. It also measures each press's path so that
// the placement tools can tell a tap (below 10 pixels) from a drag.
class CamRotationTouch : public Component, public PointerDownHandler, public DragHandler {
public:
    Handle<Transform> kamera;

    // Pixels dragged since the last press on any touch-rotation surface (path length).
    static inline float distance = 0.0f;
    static float dragDistance() { return distance; }

    Vector2 prevPos;
    Vector2 direction; // the last drag step

    void onPointerDown(const PointerEventData& data) override;
    void onDrag(const PointerEventData& data) override;

private:
    void rotate();
};

} // namespace kx
