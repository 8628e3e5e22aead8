#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace kx {

// Placement of a widget inside its parent's rect, next to the object's Transform (which it does
// not move). The anchors are fractions of the parent's rect; the pivot is a fraction of this
// rect, the point anchoredPosition places (relative to the anchors' pivot-weighted point).
// sizeDelta is what the size adds to the span between the anchors. A canvas's rect is its
// screen; a widget whose parent has no rect measures against the canvas above it.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v) { pivot_ = v; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) { sizeDelta_ = v; }

    // In canvas pixels, bottom-left origin.
    Rect rect() const;
    Rect parentRect() const;
    Vector2 size() const { return rect().size(); }
    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors and offsets in one call: stretch to the parent's rect inset by the given margins.
    void stretchToParent(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
};

} // namespace kx
