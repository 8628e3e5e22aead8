#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"

#include <string>
#include <vector>

namespace kx {

class Canvas;
class GameObject;
class Graphic;

// Turns the pointer into widget events. One pointer (the mouse, or the first touch) and one press
// at a time: a second button going down while one is held is ignored.
//
// Each frame (in beginFrame, after input) it reads the pointer from Input: the first touch when
// there is one, else the mouse. The mouse position only counts when it changes, so direct calls
// are not undone by a mouse at rest. Keys that went down this frame type into the focused field:
// letters (upper case with shift), digits, space, backspace and return, several in one frame in
// key-code order. A front end (or a test) may also drive it directly with pointerMove,
// pointerDown, pointerUp and typeText, which dispatch at once.
//
// Events go to the topmost graphic under the pointer (see raycast) or, when that object has no
// handler for the event, to its nearest ancestor with one. Up, drag and end-drag go to the objects
// that took the press; a click needs the release over the same click handler that took it. A press
// outside the focused text field deactivates it.
class EventSystem : public EngineSystem {
public:
    // The engine's event system, made on first use.
    static EventSystem& current();

    int order() const override { return 50; } // after input
    void beginFrame() override;
    void sceneUnloading(Scene& scene) override;
    void sceneLoaded(Scene& scene) override;

    void pointerMove(Vector2 position);
    void pointerDown(Vector2 position, int button = 0);
    void pointerUp(Vector2 position, int button = 0);
    // Characters typed this frame, for the focused text field ('\b' erases, '\n' ends the edit).
    void typeText(const std::string& text);

    // The topmost active, enabled graphic with raycastTarget under a point: the top canvas (highest
    // sorting order, then the later one) that has a hit decides, and within it the last in
    // hierarchy order.
    Graphic* raycast(Vector2 point) const;
    bool isPointerOverUi(Vector2 point) const { return raycast(point) != nullptr; }
    bool isPointerOverUi() const { return isPointerOverUi(position_); }
    Vector2 pointerPosition() const { return position_; }
    bool pointerHeld() const { return held_; }
    GameObject* hovered() const;

    // Movement from the press point before a drag begins.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

    bool readsInput() const { return readsInput_; }
    void setReadsInput(bool on) { readsInput_ = on; }

    // Canvas side.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    PointerEventData eventAt(Vector2 position) const;
    GameObject* hitObject(Vector2 point) const;
    void updateHover(GameObject* target, const PointerEventData& data);
    void reset();

    std::vector<Handle<Canvas>> canvases_;
    Handle<GameObject> hovered_;
    Handle<GameObject> pressTarget_;
    Handle<GameObject> upTarget_;
    Handle<GameObject> clickTarget_;
    Handle<GameObject> dragTarget_;
    Vector2 position_;
    Vector2 pressPosition_;
    int button_ = 0;
    bool held_ = false;
    bool dragging_ = false;
    float dragThreshold_ = 0.0f;
    Vector2 polledMouse_;
    bool readsInput_ = true;
};

} // namespace kx
