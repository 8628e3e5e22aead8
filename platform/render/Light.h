#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace kx {

class RenderWorld;

enum class LightType { Directional, Point };

// A light source. Directional lights shine along their transform's forward; point lights reach
// range metres. On/off is the component's enabled flag.
class Light : public Component {
public:
    Light() = default;
    Light(const Light& other);
    ~Light() override;

    LightType type() const { return lightType_; }
    void setType(LightType type) { lightType_ = type; }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity < 0 ? 0.0f : intensity; }
    float range() const { return range_; }
    void setRange(float range) { range_ = range < 0 ? 0.0f : range; }

    void onEnable() override;
    void onDisable() override;

private:
    LightType lightType_ = LightType::Directional;
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    RenderWorld* world_ = nullptr;
};

} // namespace kx
