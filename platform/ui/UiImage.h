#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace kx {

// An image widget: a texture (or a plain colour without one) stretched over the rect. fillAmount is the shown
// fraction for bars and radial timers.
//
// With an alpha hit threshold above 0 a point hits only where the drawn alpha reaches it. Our
// textures are RGB, so the drawn alpha is the colour's alpha everywhere (the texture counts as
// opaque): a faded image stops taking hits once its alpha drops below the threshold.
class UiImage : public Graphic {
public:
    UiImage() = default;
    UiImage(const UiImage& other);

    const TextureRef& texture() const { return texture_; }
    void setTexture(TextureRef texture) { texture_ = std::move(texture); }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    float alphaHitTestMinimumThreshold() const { return alphaHitThreshold_; }
    void setAlphaHitTestMinimumThreshold(float threshold) { alphaHitThreshold_ = threshold; }

    bool raycast(const Vector2& point) const override;
    // Also "fillAmount".
    bool setAnimatedValue(std::string_view property, float value) override;

private:
    TextureRef texture_;
    float fillAmount_ = 1.0f;
    float alphaHitThreshold_ = 0.0f;
};

} // namespace kx
