#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

#include <string_view>

namespace kx {

class Canvas;
class RectTransform;

// Something a canvas draws: a colour over its RectTransform's rect. Graphics with raycastTarget
// take pointer hits. Animation curves may set "alpha" and "color.r" / ".g" / ".b" / ".a".
class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Empty when the object has no RectTransform.
    Rect rect() const;
    // Whether a screen point hits this graphic (its rect; subclasses may refine).
    virtual bool raycast(const Vector2& point) const;

    bool setAnimatedValue(std::string_view property, float value) override;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

} // namespace kx
