/*
 * Adds a clamped fill fraction and an alpha test for hits to the base graphic, and lets animation
 * drive the fill by name.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>

namespace kx {

UiImage::UiImage(const UiImage& other)
    : Graphic(other), texture_(other.texture_), fillAmount_(other.fillAmount_),
      alphaHitThreshold_(other.alphaHitThreshold_) {}

void UiImage::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

bool UiImage::raycast(const Vector2& point) const {
    if (!Graphic::raycast(point))
        return false;
    // With a threshold of 0.5, alpha 0.4 misses and 0.5 hits.
    return alphaHitThreshold_ <= 0.0f || alpha() >= alphaHitThreshold_;
}

bool UiImage::setAnimatedValue(std::string_view property, float value) {
    if (property == "fillAmount") {
        setFillAmount(value);
        return true;
    }
    return Graphic::setAnimatedValue(property, value);
}

} // namespace kx
