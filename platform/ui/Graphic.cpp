/*
 * Gives a coloured rectangle its hit test and animatable colour, looking up the RectTransform on
 * the same object at each call instead of keeping a pointer to it.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kx {

Graphic::Graphic(const Graphic& other)
    : Component(other), color_(other.color_), raycastTarget_(other.raycastTarget_) {}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return getComponentInParent<Canvas>(true);
}

Rect Graphic::rect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

bool Graphic::raycast(const Vector2& point) const {
    const RectTransform* rt = rectTransform();
    // Without a RectTransform the graphic is never hit.
    return rt && rt->rect().contains(point);
}

bool Graphic::setAnimatedValue(std::string_view property, float value) {
    if (property == "alpha" || property == "color.a")
        color_.a = value;
    else if (property == "color.r")
        color_.r = value;
    else if (property == "color.g")
        color_.g = value;
    else if (property == "color.b")
        color_.b = value;
    else
        return false;
    // Reached only when a channel was written; an unknown name returns false and leaves the colour
    // alone. Values are stored unclamped.
    return true;
}

} // namespace kx
