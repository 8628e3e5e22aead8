#pragma once

#include "platform/math/Vector2.h"

namespace kx {

// One pointer event as the handlers see it. Positions in canvas pixels, bottom-left origin.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;         // movement since the last pointer event
    int button = 0;        // 0 left (or a touch), 1 right, 2 middle
    Vector2 pressPosition; // where the current press started
    bool dragging = false;
};

// Interfaces a component implements to receive pointer events. The event system sends each event
// to the object under the pointer or, failing a handler there, to its nearest ancestor with one.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(const PointerEventData& data) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(const PointerEventData& data) = 0;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& data) = 0;
};

// Press and release over the same object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& data) = 0;
};

// Moves of the pointer while pressed, sent to the object that took the press.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onBeginDrag(const PointerEventData& /*data*/) {}
    virtual void onDrag(const PointerEventData& data) = 0;
    virtual void onEndDrag(const PointerEventData& /*data*/) {}
};

} // namespace kx
