/*
 * Works out a widget's rectangle from its anchors, pivot and offsets whenever it is read. rect()
 * asks parentRect(), which asks the parent's rect() in turn, so a read climbs the tree until a
 * canvas or the default screen ends it. No result is stored, so a change to an ancestor shows in
 * the next read.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace kx {

namespace {

// Without a canvas anywhere above, widgets measure against the default screen.
constexpr Rect kDefaultScreen{0.0f, 0.0f, 1280.0f, 720.0f};

} // namespace

RectTransform::RectTransform(const RectTransform& other)
    : Component(other), anchorMin_(other.anchorMin_), anchorMax_(other.anchorMax_), pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_), sizeDelta_(other.sizeDelta_) {}

Rect RectTransform::parentRect() const {
    const GameObject* parent = gameObject().parent();
    if (parent == nullptr)
        return kDefaultScreen;
    if (const auto* rt = parent->getComponent<RectTransform>())
        return rt->rect();
    if (const auto* canvas = parent->getComponentInParent<Canvas>(true))
        return canvas->screenRect();
    return kDefaultScreen;
}

Rect RectTransform::rect() const {
    // Only a root canvas takes the screen; a nested one is placed by its anchors like a widget.
    if (const auto* canvas = getComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return canvas->screenRect();
    const Rect p = parentRect();
    const Vector2 lo{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
    const Vector2 hi{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
    const Vector2 size = hi - lo + sizeDelta_;
    // For example, a 200x100 parent at the origin, centred anchors and pivot, anchoredPosition
    // (10, 0) and sizeDelta (100, 100) put the pivot at (110, 50) and the rect at (60, 0).
    const Vector2 reference{lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
    const Vector2 pivotAt = reference + anchoredPosition_;
    return {pivotAt.x - size.x * pivot_.x, pivotAt.y - size.y * pivot_.y, size.x, size.y};
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect p = parentRect();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - p.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - p.height * (anchorMax_.y - anchorMin_.y);
}

void RectTransform::stretchToParent(float left, float bottom, float right, float top) {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    // Margins 10 left and 30 right in a parent 200 wide give a width of 160.
    sizeDelta_ = {-(left + right), -(bottom + top)};
    // The pivot-weighted offset that keeps the inset edges where asked.
    anchoredPosition_ = {left * (1.0f - pivot_.x) - right * pivot_.x,
                         bottom * (1.0f - pivot_.y) - top * pivot_.y};
}

} // namespace kx
